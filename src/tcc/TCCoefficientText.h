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

// Decimals of the shortest decimal form of v (0 for whole numbers).
int decimalsOf(double v);
}
