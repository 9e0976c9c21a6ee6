#pragma once
#include <QString>
#include <QStringList>

// Start values of the data graph's limit fields and its thinning list. The
// graph tab fills its controls from these (each limit written with
// graphLimitText).
namespace GraphDefaults {
constexpr double Ymax = 1.5;     // txt_Ymax
constexpr double Ymin = 0.0;     // txt_Ymin
constexpr double ZYmax = 1.1;    // txt_ZYmax
constexpr double ZYmin = 0.9;    // txt_ZYmin

// The items of cBoxGraphScale ("Graph Display Rate"); the first is selected.
inline QStringList graphScaleItems()
{
    return {QStringLiteral("Every point"), QStringLiteral("Every 5 pts"),
            QStringLiteral("Every 10 pts")};
}

// A limit as the field shows it.
QString graphLimitText(double value);
}
