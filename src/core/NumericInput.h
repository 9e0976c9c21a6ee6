#pragma once
#include <QString>
#include <optional>

// The one reader of numbers typed into a numeric field. The text is trimmed
// and read in the form of the current locale, else in the C form (a point
// as the decimal separator is always understood); a group separator is
// never part of a number. Nothing (the field shows CoreText::DataBad and
// keeps its value) for text that is not a finite number: empty text, words,
// "nan", "inf", "infinity" in any case or sign, and numbers beyond the
// range of a double ("1e400").
std::optional<double> parseTypedNumber(const QString& text);
