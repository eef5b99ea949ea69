// WriteSignificant against the general conversion it replaces (std::to_chars with a precision,
// which is printf's "%.Ng" in the C locale), over the corners and doubles of every magnitude.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "params/number_text.h"
#include "params/repeated_number_text.h"

namespace {

std::string Reference(double v, int digits) {
    if (std::isnan(v))
        return std::signbit(v) ? "-nan" : "nan";
    char text[400];
    const auto result =
        std::to_chars(text, text + sizeof text, v, std::chars_format::general, digits);
    return std::string(text, result.ptr);
}

std::string Written(double v, int digits) {
    // Guard characters after the promised room show a write past it.
    char text[kSignificantTextRoom + 8];
    std::memset(text, '#', sizeof text);
    const char* end = WriteSignificant(text, v, digits);
    EXPECT_LE(end - text, static_cast<std::ptrdiff_t>(kSignificantTextRoom));
    EXPECT_EQ(text[kSignificantTextRoom], '#');
    return std::string(static_cast<const char*>(text), end);
}

void ExpectSame(double v) {
    for (int digits = 1; digits <= 17; ++digits)
        ASSERT_EQ(Written(v, digits), Reference(v, digits)) << digits << " digits of " << v;
}

double FromBits(std::uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(WriteSignificant, MatchesTheGeneralConversionAtTheCorners) {
    const double corners[] = {
        0.0,
        -0.0,
        kInf,
        -kInf,
        kNaN,
        -kNaN,
        1.0,
        -1.0,
        0.1,
        0.5,
        10.0,
        100.0,
        1e16,
        1e17,
        9.9999999999999995e16,
        99999999999999999.0,
        0.0001,
        0.00001,
        9.99995e-5,
        0.000099999999,
        123456789.0,
        1234567895.0,
        999999999.5,
        0.999999999,
        9.9999999999999999,
        2.5,
        0.125,
        1.0 / 3.0,
        2.0 / 3.0,
        4.9482296904379552e-07,
        20001.0,
        0.45000000000000001,
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::epsilon(),
        std::ldexp(1.0, 52),
        std::ldexp(1.0, 53),
        std::ldexp(1.0, 53) + 2.0,
        std::ldexp(1.0, 64),
        std::ldexp(1.0, 74),
        std::ldexp(1.0, 75),
        std::ldexp(1.0, 127),
        std::ldexp(1.0, 128),
        std::ldexp(1.0, -1022),
        std::ldexp(1.0, -1023),
        1e22,
        1e23,
        1e38,
        1e39,
        1e-16,
        1e-17,
        1e-100,
        1e100,
        1e-300,
        1e300,
        5e-324,
        1.7976931348623157e308,
    };
    for (const double v : corners) {
        ExpectSame(v);
        ExpectSame(-v);
    }
}

TEST(WriteSignificant, RoundsTiesToEvenAsPrintfDoes) {
    // Exact halves at the last kept digit: 0.125 to two digits, 2.5 to one, 1234567895 to nine.
    const struct {
        double value;
        int digits;
        const char* text;
    } ties[] = {
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {2.5, 1, "2"},
        {3.5, 1, "4"},
        {1234567895.0, 9, "1.2345679e+09"},
        {1234567885.0, 9, "1.23456788e+09"},
        {9.5, 1, "1e+01"},
    };
    for (const auto& tie : ties) {
        EXPECT_EQ(Written(tie.value, tie.digits), tie.text);
        EXPECT_EQ(Reference(tie.value, tie.digits), tie.text);
    }
    // Integers and binary fractions that land exactly halfway for some digit count.
    for (std::uint64_t n = 1; n < 2000000; n = n * 3 + 5) {
        ExpectSame(static_cast<double>(n) + 0.5);
        ExpectSame(std::ldexp(static_cast<double>(n), -20));
        ExpectSame(static_cast<double>(n) * 5.0);
    }
}

TEST(WriteSignificant, MatchesTheGeneralConversionOverEveryMagnitude) {
    std::mt19937_64 random(24);
    std::uniform_int_distribution<std::uint64_t> bits;
    std::uniform_int_distribution<int> exponent(-330, 310);
    for (int i = 0; i < 40000; ++i) {
        // Any bit pattern (every magnitude, subnormal numbers, NaN payloads).
        ExpectSame(FromBits(bits(random)));
        // A random significand at a random decimal magnitude.
        const double scaled =
            static_cast<double>(bits(random) >> 11) * std::pow(10.0, exponent(random)) * 0x1p-53;
        ExpectSame(scaled);
        // What the scene log writes: floats, as doubles.
        ExpectSame(static_cast<double>(static_cast<float>(scaled)));
        ExpectSame(static_cast<double>(static_cast<float>(FromBits(bits(random)))));
    }
}

TEST(WriteSignificant, MatchesTheGeneralConversionOverARunsValues) {
    // Values like a trace's: a few units to tens of thousands, small angles, their neighbours.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> magnitude(-8.0, 5.0);
    std::vector<double> values;
    for (int i = 0; i < 50000; ++i) {
        const double v = std::pow(10.0, magnitude(random));
        values.push_back(v);
        values.push_back(std::nextafter(v, 0.0));
        values.push_back(std::round(v * 100.0) / 100.0);
    }
    for (const double v : values) {
        for (const int digits : {9, 17})
            ASSERT_EQ(Written(v, digits), Reference(v, digits)) << v;
        ASSERT_EQ(Written(-v, 17), Reference(-v, 17)) << v;
    }
}

TEST(RepeatedNumberText, WritesWhatWriteSignificantWritesForEveryNumberInTurn) {
    // Held values, changes in the last bit, the two zeros, NaNs of either sign, infinities, a
    // value that comes back after another: each call's text is the one worked out afresh.
    const double sequence[] = {
        0.0,   0.0,  -0.0, -0.0,  0.0,   25.0,   25.0,  std::nextafter(25.0, 26.0), 25.0, kNaN,
        -kNaN, kNaN, kInf, -kInf, -kInf, 1e-300, 1e300, 4.9406564584124654e-324,    25.0};
    for (const int digits : {9, 17}) {
        RepeatedNumberText place;
        for (const double v : sequence) {
            char text[kSignificantTextRoom + 8];
            std::memset(text, '#', sizeof text);
            const char* end = place.Write(text, v, digits);
            EXPECT_EQ(text[kSignificantTextRoom], '#');  // the promised room, not a byte more
            char fresh[kSignificantTextRoom];
            EXPECT_EQ(std::string(static_cast<const char*>(text), end),
                      std::string(fresh, WriteSignificant(fresh, v, digits)))
                << digits << " digits of " << v;
        }
    }
}

}  // namespace
