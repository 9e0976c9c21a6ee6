#pragma once
#include <QString>

// The texts of the graph limit fields that start-up fills: the main Y range
// (txt_Ymax, txt_Ymin) and the zoom Y range (txt_ZYmax, txt_ZYmin).
struct GraphLimitTexts {
    QString txt_Ymax, txt_Ymin, txt_ZYmax, txt_ZYmin;
};

// `value` as PrettyFormat writes it with as many decimals as the value
// needs (0 is "0", 1.5 is "1.5"), in the locale's form.
QString limitText(double value);
