#pragma once
#include <QString>
#include <optional>

// A number typed by the user: the whole text (blanks around it allowed) in
// the C form ("1.5", "-2e-3") or in the system locale's form ("1,5" where the
// decimal separator is a comma). Group separators are refused, and so are
// "nan", "inf" and anything else that is not a finite number.
std::optional<double> typedNumber(const QString& text);
