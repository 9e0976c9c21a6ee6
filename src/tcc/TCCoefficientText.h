#pragma once
#include <QString>
#include <optional>

// Texts of the four coefficient boxes.
namespace TCCoefficientText {

// "-", "." and "-." (or with the locale's decimal point): a number being
// typed, neither a value nor an error.
bool isIncomplete(const QString& text);

// The value of a box text (the locale's decimal point, or "."); nullopt for
// a text that is not a finite number.
std::optional<double> parse(const QString& text);

// The text of value + delta, with at least as many decimals as delta and as
// the shortest form of value need (at most 11), so one step moves the value
// by exactly delta.
QString stepped(double value, double delta);

// The value a sensor holds of coefficient `value` (its 4-byte float keeps
// seven significant digits, truncated) and the text that shows all seven:
// fixed point from 0.1 up, scientific below ("-1.36995e-6"). nullopt when
// the value has no 4-byte form (not finite, exponent out of range).
struct StoredCoefficient {
    double value = 0;
    QString text;
};
std::optional<StoredCoefficient> asStored(double value);

// Decimals of the shortest decimal form of v (0 for whole numbers).
int decimalsOf(double v);
}
