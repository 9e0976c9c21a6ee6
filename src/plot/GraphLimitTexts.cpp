#include "plot/GraphLimitTexts.h"
#include "core/DecimalDigits.h"
#include "plot/PrettyFormat.h"
#include <algorithm>
#include <cmath>

namespace {
// PrettyFormat writes 0 to 11 decimals.
constexpr int MaxDecimals = 11;

// Decimals of the shortest decimal form of `value` (0 for whole numbers).
int decimalsOf(double value)
{
    if (!std::isfinite(value) || value == 0)
        return 0;
    const DecimalDigits d = shortestDecimal(value);
    const int afterPoint = static_cast<int>(d.digits.size()) - 1 - d.exp10;
    return std::clamp(afterPoint, 0, MaxDecimals);
}
}

QString limitText(double value) { return PrettyFormat(value, decimalsOf(value), 0); }
