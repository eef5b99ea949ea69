// Number texts: the decimal grammar, the N-digit general form and the printf-like forms, checked
// against tables, against printf in the C locale, and again under a decimal-comma locale.
#include "params/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Checks one number reader and three number writers in two ways: against tables written out by
// hand, and on generated values against printf and strtod. The tables run through shared helpers
// so that the locale fixture can repeat them once a decimal comma is in force. The comparisons
// with the C library need the C locale, which a program starts in and the fixture puts back. The
// generators have fixed seeds, so a failing value comes up again on the next run.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compares bytes because == takes 0.0 and -0.0 as equal, while "-1e-999" has to read as zero with
// its minus sign kept.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct TextCase {
    std::string text;
    double value;
};

// Reading stops at the first character that doesn't fit: "1,5" gives 1, and "2e-x" gives 2 because
// an exponent without digits is dropped. With no digits at all the result is 0, which also covers
// "inf" and "nan". Too large a number gives infinity with its sign, but only after digits and
// exponent are taken together: "0.000001e310" is a finite 1e304.
const TextCase kTextCases[] = {
    {"1.5", 1.5},
    {"55.", 55.0},
    {".5", 0.5},
    {"+.5", 0.5},
    {"-0.5", -0.5},
    {"2.0e7", 2.0e7},
    {"2E-1", 0.2},
    {"2e", 2.0},
    {"2e+", 2.0},
    {"2e-x", 2.0},
    {"  \t\n-2.5e3xyz", -2500.0},
    {"00012", 12.0},
    {"1,5", 1.0},
    {"1.5.3", 1.5},
    {"1e5e3", 1e5},
    {"0.1", 0.1},
    {"abc", 0.0},
    {"", 0.0},
    {".", 0.0},
    {"-", 0.0},
    {"+", 0.0},
    {"e5", 0.0},
    {"-.e1", 0.0},
    {"0x10", 0.0},
    {"inf", 0.0},
    {"-infinity", 0.0},
    {"nan", 0.0},
    {"1e999", kInf},
    {"-1e999", -kInf},
    {"1.e+999", kInf},
    {"-1.e+999", -kInf},
    {"1" + std::string(400, '0'), kInf},
    {"0.000e99999999999999999999", 0.0},
    {"1e-999", 0.0},
    {"-1e-999", -0.0},
    {"1e-99999999999999999999", 0.0},
    {"0." + std::string(400, '0') + "1", 0.0},
    {"0.000001e310", 1e304},
    {"4.9e-324", 4.9406564584124654e-324},
    {"1e-310", 1e-310},
    {"2.4e-324", 0.0},
    {"1.7976931348623157e308", 1.7976931348623157e308},
    {"1.8e308", kInf},
};

void ExpectTextCases() {
    for (const TextCase& c : kTextCases) {
        EXPECT_TRUE(SameBits(TextToNumber(c.text), c.value))
            << "\"" << c.text.substr(0, 40) << "\" read " << TextToNumber(c.text) << ", expected "
            << c.value;
    }
}

TEST(TextToNumber, FollowsTheDecimalGrammar) { ExpectTextCases(); }

// Anything the scanner takes whole must read exactly as the C library reads it.
TEST(TextToNumber, AgreesWithStrtodOnGeneratedNumbers) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-330, 330);
    char text[64];
    for (int i = 0; i < 20000; ++i) {
        // Precision runs from 1 to 20 digits, and the exponents go past both ends of the double's
        // range. %g may write an exponent of its own: 9.7 at one digit is "1e+01", so the text
        // becomes "1e+01e5", and both readers must stop at the second e.
        std::snprintf(text, sizeof text, "%.*ge%d", i % 20 + 1, mantissa(random), exponent(random));
        EXPECT_TRUE(SameBits(TextToNumber(text), std::strtod(text, nullptr))) << text;
    }
}

struct GeneralCase {
    double value;
    int digits;
    const char* text;
};

// The value is rounded first and the form chosen afterwards: 99999.6 at 5 digits rounds to 100000,
// which no longer fits in 5 digits, so it becomes "1.e+005", while 99999.4 stays "99999.". In the
// same way 0.09999996 becomes "0.1" but 0.0999994 takes an exponent. Trailing zeros go, the point
// stays, and exponents have at least three digits.
const GeneralCase kGeneralCases[] = {
    {1.5, 5, "1.5"},
    {55.0, 5, "55."},
    {-55.0, 5, "-55."},
    {0.5, 5, "0.5"},
    {-0.5, 5, "-0.5"},
    {0.05, 5, "5.e-002"},
    {2.0e7, 10, "20000000."},
    {2.0e6, 10, "2000000."},
    {0.0, 5, "0."},
    {2.0, 5, "2."},
    {0.1, 5, "0.1"},
    {99999.6, 5, "1.e+005"},
    {99999.4, 5, "99999."},
    {9.99996, 5, "10."},
    {0.09999996, 5, "0.1"},
    {0.0999994, 5, "9.9999e-002"},
    {12345.678, 5, "12346."},
    {123456.0, 5, "1.2346e+005"},
    {-0.0123, 3, "-1.23e-002"},
    {1.3, 3, "1.3"},
    {5.78, 3, "5.78"},
    {0.125, 2, "0.12"},
    {1e-310, 5, "1.e-310"},
    {1e300, 5, "1.e+300"},
    {1.7976931348623157e308, 5, "1.7977e+308"},
    {4.9406564584124654e-324, 5, "4.9407e-324"},
    {kInf, 5, "inf"},
    {-kInf, 5, "-inf"},
    {kNaN, 5, "nan"},
};

void ExpectGeneralCases() {
    for (const GeneralCase& c : kGeneralCases) {
        EXPECT_EQ(GeneralForm(c.value, c.digits), c.text)
            << c.value << " with " << c.digits << " digits";
    }
}

TEST(GeneralForm, Examples) { ExpectGeneralCases(); }

// Reading the form back gives the value rounded to N significant digits, as "%.Ng" rounds it.
TEST(GeneralForm, ReadsBackAsTheValueRoundedToNDigits) {
    std::mt19937_64 random(11);
    std::uniform_int_distribution<std::uint64_t> bits;
    char rounded[64];
    for (const int digits : {3, 5, 10}) {
        for (int i = 0; i < 20000; ++i) {
            double v;
            // Random bit patterns spread the values over all exponents, which a uniform range of
            // doubles would not do.
            const std::uint64_t b = bits(random);
            std::memcpy(&v, &b, sizeof v);
            // Infinities and NaNs are left out because they can't read back: GeneralForm writes
            // "inf" and "nan", which TextToNumber reads as 0.
            if (!std::isfinite(v)) {
                continue;
            }
            std::snprintf(rounded, sizeof rounded, "%.*g", digits, v);
            EXPECT_TRUE(
                SameBits(TextToNumber(GeneralForm(v, digits)), std::strtod(rounded, nullptr)))
                << GeneralForm(v, digits) << " vs " << rounded;
        }
    }
}

struct FixedCase {
    double value;
    int width;
    int precision;
    bool left;
    const char* text;
};

// Width is a minimum, so 1e20 is written in full at width 3, and it pads "inf" and "nan" too.
// Negative zero keeps its sign, and the exact tie 0.125 goes to the even digit, "0.12".
const FixedCase kFixedCases[] = {
    {1.5, 8, 5, false, " 1.50000"},
    {1.5, 5, 2, true, "1.50 "},
    {-12.345, 5, 2, true, "-12.35"},
    {0.06, 6, 2, false, "  0.06"},
    {-0.0, 6, 2, false, " -0.00"},
    {0.125, 0, 2, false, "0.12"},
    {1e20, 3, 1, false, "100000000000000000000.0"},
    {kInf, 8, 5, false, "     inf"},
    {-kInf, 5, 2, true, "-inf "},
    {kNaN, 4, 2, false, " nan"},
};

void ExpectFixedCases() {
    for (const FixedCase& c : kFixedCases) {
        EXPECT_EQ(FormatFixed(c.value, c.width, c.precision, c.left), c.text) << c.value;
    }
}

TEST(FormatFixed, Examples) { ExpectFixedCases(); }

TEST(FormatFixed, MatchesPrintfOverTheReadOutsRangeAndPast) {
    // The read-outs' numbers (below 10^9, up to 8 decimals) take a quick way; the table holds its
    // corners: exact ties both ways, what rounds up to a new digit or down to a signed zero, the
    // last magnitudes before the general way takes over, and one past them.
    const double corners[] = {0.0,          -0.0,         0.5,
                              1.5,          2.5,          -2.5,
                              0.125,        0.375,        -0.125,
                              9.995,        0.000005,     -0.000004,
                              -0.0000049,   99999.999995, 999999999.5,
                              999999999.4,  -999999999.9, 1e9,
                              1e9 + 0.5,    4.9e-324,     2.2250738585072014e-308,
                              1e-9,         123456.0625,  0.015625,
                              8.0,          1.0 / 3.0,    -2.0 / 3.0,
                              4800.0 - 0.06};
    char expected[400];
    for (const double v : corners) {
        for (int precision = 0; precision <= 9; ++precision) {
            std::snprintf(expected, sizeof expected, "%.*f", precision, v);
            EXPECT_EQ(FormatFixed(v, 0, precision), expected) << precision << " decimals of " << v;
        }
    }
    std::mt19937_64 random(11);
    // These are powers of ten, so magnitudes run from 1e-10 to about 3.2e9 and cross the 10^9
    // limit named above.
    std::uniform_real_distribution<double> magnitude(-10.0, 9.5);
    for (int i = 0; i < 200000; ++i) {
        const double v = (i % 2 ? -1.0 : 1.0) * std::pow(10.0, magnitude(random));
        const int precision = i % 10;
        std::snprintf(expected, sizeof expected, "%.*f", precision, v);
        ASSERT_EQ(FormatFixed(v, 0, precision), expected) << precision << " decimals of " << v;
        // A value on a tie of its last decimal, or a hair either side of it.
        const double tie = (std::floor(v * 100.0) + 0.5) / 100.0;
        // For v = 1.234 the floor is 123, so the tie is 1.235. Few such decimals are exact in
        // binary, so the digit must follow the double's true value, as printf does.
        for (const double near : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e10)}) {
            std::snprintf(expected, sizeof expected, "%.2f", near);
            ASSERT_EQ(FormatFixed(near, 0, 2), expected) << near;
        }
    }
}

struct SignificantCase {
    double value;
    int digits;
    const char* text;
};

const SignificantCase kSignificantCases[] = {
    {0.1, 17, "0.10000000000000001"},
    {1e-5, 9, "1e-05"},
    {100.0, 17, "100"},
    {1e100, 17, "1e+100"},
    {123456789012.0, 9, "1.23456789e+11"},
    {0.0, 17, "0"},
    {-0.0, 9, "-0"},
    {kInf, 17, "inf"},
    {-kInf, 9, "-inf"},
    {kNaN, 17, "nan"},
    {-kNaN, 17, "-nan"},
};

TEST(FormatSignificant, MatchesPrintfInTheCLocale) {
    char expected[64];
    for (const SignificantCase& c : kSignificantCases) {
        std::snprintf(expected, sizeof expected, "%.*g", c.digits, c.value);
        // Checks the C library against the table first, so that a platform whose printf writes
        // these values differently shows up here and not as a fault of FormatSignificant.
        EXPECT_STREQ(expected, c.text);
        EXPECT_EQ(FormatSignificant(c.value, c.digits), c.text) << c.value;
    }
    std::mt19937_64 random(3);
    std::uniform_int_distribution<std::uint64_t> bits;
    char fixed[400];
    for (int i = 0; i < 20000; ++i) {
        double v;
        const std::uint64_t b = bits(random);
        std::memcpy(&v, &b, sizeof v);
        for (const int digits : {5, 9, 17}) {
            std::snprintf(expected, sizeof expected, "%.*g", digits, v);
            ASSERT_EQ(FormatSignificant(v, digits), expected);
        }
        // Zero, infinity and NaN have no usable binary exponent, so the ilogb scaling below can't
        // take them.
        if (!std::isfinite(v) || v == 0.0) {
            continue;
        }
        // Subtracting ilogb brings the magnitude into 1 to 2, and i % 60 - 20 then shifts it,
        // giving 2^-20 up to just under 2^40. For i = 25 the shift is 5, so the magnitude lies
        // from 32 to 64. Unscaled, most random values would be far too large or too small for
        // fixed decimals.
        const double scaled = std::ldexp(v, -std::ilogb(v) + i % 60 - 20);
        std::snprintf(fixed, sizeof fixed, "%8.5f", scaled);
        ASSERT_EQ(FormatFixed(scaled, 8, 5), fixed);
        std::snprintf(fixed, sizeof fixed, "%-5.2f", scaled);
        ASSERT_EQ(FormatFixed(scaled, 5, 2, true), fixed);
    }
}

// A German desktop: printf would write "1,5"; these forms must not change.
class DecimalCommaLocale : public ::testing::Test {
protected:
    // Locale names differ between systems, so the first one that setlocale accepts is used. With
    // none installed, the skip in SetUp keeps the test body from running.
    void SetUp() override {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                return;
            }
        }
        GTEST_SKIP() << "no German locale installed";
    }
    // The locale belongs to the whole process; left German, it would make the printf and strtod
    // comparisons of other tests use a comma.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(DecimalCommaLocale, TextsStayTheSame) {
    char probe[16];
    // Shows that the comma really is in force; without it the checks below could pass without
    // testing anything.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5") << "the locale should use a decimal comma";
    ExpectTextCases();
    ExpectGeneralCases();
    ExpectFixedCases();
    // Expects literal texts here, since snprintf would itself write a comma now.
    EXPECT_EQ(FormatSignificant(0.1, 17), "0.10000000000000001");
    EXPECT_EQ(FormatSignificant(1234.5678, 9), "1234.5678");
}

}  // namespace
