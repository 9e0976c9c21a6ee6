#pragma once

// `value` rounded half up to `digits` decimals: floor(value x 10^digits + 0.5)
// / 10^digits, computed on the decimal value (its shortest decimal form), not
// on the binary one: 1.005 to 2 decimals is 1.01, 2.5 to 0 is 3, -2.5 to 0
// is -2. Negative `digits` round to tens, hundreds and so on. The result is
// the double nearest to the rounded decimal; a result of zero is +0. A NaN
// or infinite value comes back unchanged.
double RoundDigits(double value, int digits);
