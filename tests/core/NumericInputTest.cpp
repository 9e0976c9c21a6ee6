#include "core/CoreTexts.h"
#include "core/NumericInput.h"
#include <QLocale>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The locale a case is typed in; the US one of the tests is put back after.
class TypedIn {
public:
    explicit TypedIn(const QLocale& locale) { QLocale::setDefault(locale); }
    ~TypedIn() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

struct TypedCase {
    const char* typed;
    std::optional<double> value;   // nothing: not a number for a numeric field
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class TypedNumber : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedNumber, IsReadOrRefusedAsNonNumeric)
{
    EXPECT_EQ(parseTypedNumber(QString::fromLatin1(GetParam().typed)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    UsLocale, TypedNumber,
    ::testing::Values(TypedCase{"1.333", 1.333}, TypedCase{"  -2.5e3 ", -2500.0}, TypedCase{"+0.00004", 0.00004},
                      TypedCase{".5", 0.5}, TypedCase{"31", 31.0}, TypedCase{"-0", 0.0},
                      // Not finite numbers, in every spelling the readers know: refused.
                      TypedCase{"nan", std::nullopt}, TypedCase{"NaN", std::nullopt},
                      TypedCase{"-nan", std::nullopt}, TypedCase{"inf", std::nullopt},
                      TypedCase{"-INF", std::nullopt}, TypedCase{"+infinity", std::nullopt},
                      TypedCase{"Infinity", std::nullopt}, TypedCase{"1e400", std::nullopt},
                      TypedCase{"-1e999", std::nullopt},
                      // Not numbers at all.
                      TypedCase{"", std::nullopt}, TypedCase{"   ", std::nullopt}, TypedCase{"abc", std::nullopt},
                      TypedCase{"1.2.3", std::nullopt}, TypedCase{"12abc", std::nullopt},
                      TypedCase{"0x10", std::nullopt}, TypedCase{"1,500", std::nullopt},
                      TypedCase{"1 5", std::nullopt}));

// With a comma locale both the locale's form and the point are read; a group
// separator is never taken as part of a number (1.500 is one and a half).
TEST(TypedNumberInACommaLocale, ReadsTheLocaleFormAndThePoint)
{
    TypedIn german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(parseTypedNumber(QStringLiteral("1,333")), 1.333);
    EXPECT_EQ(parseTypedNumber(QStringLiteral("1.333")), 1.333);
    EXPECT_EQ(parseTypedNumber(QStringLiteral("1.500")), 1.5);
    EXPECT_EQ(parseTypedNumber(QStringLiteral("-2,5E-3")), -0.0025);
    EXPECT_EQ(parseTypedNumber(QStringLiteral("nan")), std::nullopt);
    EXPECT_EQ(parseTypedNumber(QStringLiteral("-inf")), std::nullopt);
    EXPECT_EQ(parseTypedNumber(QStringLiteral("1.000,5")), std::nullopt);
}

TEST(TypedNumber, RefusalShowsTheNonNumericMessage)
{
    EXPECT_EQ(CoreText::DataBad, QStringLiteral("Please use numerical input only"));
}

}
