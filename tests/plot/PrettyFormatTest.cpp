/*
 * Checks PrettyFormat, which writes a value in fixed notation with the given decimals unless its
 * magnitude is below the threshold. Below the threshold it writes a mantissa rounded to that many
 * decimals, drops trailing zeros and adds an exponent. The table covers rounding, sign, scientific
 * form and decimal counts that are refused; the second test covers the locale's decimal separator.
 */
#include "plot/PrettyFormat.h"
#include <QLocale>
#include <gtest/gtest.h>

namespace {
struct Case {
    double value;
    int decimals;
    double threshold;
    const char* text;
};

// Lets gtest print a failing table row readably.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.value << " decimals " << c.decimals << " threshold " << c.threshold;
}

class PrettyFormatCases : public ::testing::TestWithParam<Case> {};

TEST_P(PrettyFormatCases, FormatsAsAPersonRounds)
{
    const Case& c = GetParam();
    EXPECT_EQ(PrettyFormat(c.value, c.decimals, c.threshold).toStdString(), c.text);
}

// With threshold 0 every row is fixed. A value below the threshold goes scientific, zero included,
// and so does 12345 under 1e9, giving 1.23e+4. Decimals of 12 or −1 give an empty string.
INSTANTIATE_TEST_SUITE_P(Table, PrettyFormatCases, ::testing::Values(
    Case{1.23456, 3, 0.01, "1.235"},
    Case{1.005, 2, 0, "1.01"},          // decimal half, not the binary value
    Case{2.5, 0, 0, "3"},
    Case{-2.5, 0, 0, "-3"},
    Case{9.999, 2, 0, "10.00"},
    Case{0.004, 2, 0, "0.00"},
    Case{0.005, 2, 0, "0.01"},
    Case{-0.001, 2, 0, "0.00"},          // no negative zero
    Case{1.5, 0, 0, "2"},
    Case{1234567.891, 1, 0, "1234567.9"},
    Case{0, 4, 0, "0.0000"},
    Case{-0.00004, 6, 0.1, "-4e-5"},
    Case{0.000123456, 2, 0.01, "1.23e-4"},
    Case{0.0001999, 2, 0.01, "2e-4"},    // rounds up, trailing zeros dropped
    Case{0.00999, 1, 0.01, "1e-2"},
    Case{0, 3, 0.01, "0e+0"},
    Case{12345.0, 2, 1e9, "1.23e+4"},
    Case{0.01, 3, 0.01, "0.010"},        // equal to the threshold: fixed
    Case{1.0, 12, 0, ""},
    Case{1.0, -1, 0, ""}));

TEST(PrettyFormat, FixedPatternsUseTheLocaleDecimalSeparator)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(PrettyFormat(0.5, 1, 0), QStringLiteral("0,5"));
    EXPECT_EQ(PrettyFormat(1.25, 2, 0), QStringLiteral("1,25"));
    // PrettyFormatC keeps a point under the same German locale.
    EXPECT_EQ(PrettyFormatC(1.25, 2, 0), QStringLiteral("1.25"));
    // Puts the previous default back so that later tests see their own locale.
    QLocale::setDefault(saved);
}
}
