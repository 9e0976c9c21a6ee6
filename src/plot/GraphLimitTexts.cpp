#include "plot/GraphLimitTexts.h"

QString limitText(double value)
{
    return QString();
}
