// Locale-independent number texts: a scanner for the decimal grammar on top of std::from_chars,
// and printf-like forms built with std::to_chars.
#include "params/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string NonFinite(double v) {
    if (std::isnan(v)) {
        return std::signbit(v) ? "-nan" : "nan";
    }
    return v < 0 ? "-inf" : "inf";
}

// v in scientific notation with the given digits after the point, e.g. "9.9999e+04".
std::string Scientific(double v, int fractionDigits) {
    // Sign, one digit, point, the fraction and an exponent of up to three digits.
    std::string buffer(static_cast<std::size_t>(fractionDigits) + 16, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v,
                                      std::chars_format::scientific, fractionDigits);
    buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
    return buffer;
}

std::string Fixed(double v, int fractionDigits) {
    // Up to 309 integer digits, sign, point and the fraction.
    std::string buffer(static_cast<std::size_t>(fractionDigits) + 320, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v,
                                      std::chars_format::fixed, fractionDigits);
    buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
    return buffer;
}

// The decimal exponent written after the 'e' of a scientific text.
int ExponentOf(const std::string& scientific) {
    const std::size_t e = scientific.find('e');
    int exponent = 0;
    const char* first = scientific.data() + e + 1;
    if (*first == '+') {
        ++first;
    }
    std::from_chars(first, scientific.data() + scientific.size(), exponent);
    return exponent;
}

// Trailing zeros of the fraction go; the point stays (added when the digits have none).
std::string KeepPointStripZeros(std::string digits) {
    if (digits.find('.') == std::string::npos) {
        return digits + '.';
    }
    while (digits.back() == '0') {
        digits.pop_back();
    }
    return digits;
}

}  // namespace

double TextToNumber(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && IsBlank(*p)) {
        ++p;
    }
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* const start = p;
    // Mantissa: digits with at most one full stop, and at least one digit. The decimal position of
    // the leading non-zero digit tells overflow from underflow when from_chars reports a range error.
    std::size_t digits = 0;
    bool seenPoint = false;
    bool seenNonZero = false;
    std::int64_t significantIntegerDigits = 0;
    std::int64_t leadingFractionZeros = 0;
    for (; p != end; ++p) {
        if (IsDigit(*p)) {
            ++digits;
            seenNonZero = seenNonZero || *p != '0';
            if (!seenPoint && seenNonZero) {
                ++significantIntegerDigits;
            } else if (seenPoint && !seenNonZero) {
                ++leadingFractionZeros;
            }
        } else if (*p == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    const std::int64_t leadingPosition =
        significantIntegerDigits > 0 ? significantIntegerDigits - 1 : -(leadingFractionZeros + 1);
    const char* mantissaEnd = p;
    // Exponent: taken only when at least one digit follows the letter and its sign.
    std::int64_t exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool exponentNegative = false;
        if (q != end && (*q == '+' || *q == '-')) {
            exponentNegative = *q == '-';
            ++q;
        }
        if (q != end && IsDigit(*q)) {
            for (; q != end && IsDigit(*q); ++q) {
                if (exponent < 100000000) {
                    exponent = exponent * 10 + (*q - '0');
                }
            }
            exponent = exponentNegative ? -exponent : exponent;
            mantissaEnd = q;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(start, mantissaEnd, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Like strtod: too large gives infinity, too small gives zero, both with the sign.
        const bool overflow = seenNonZero && leadingPosition + exponent > 0;
        value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

std::string GeneralForm(double v, int digits) {
    if (!std::isfinite(v)) {
        return NonFinite(v);
    }
    const int n = digits < 1 ? 1 : digits;
    // The exponent after rounding to n significant digits decides the notation.
    const std::string scientific = Scientific(v, n - 1);
    const int e = v == 0.0 ? 0 : ExponentOf(scientific);
    if (e >= -1 && e <= n - 1) {
        return KeepPointStripZeros(Fixed(v, n - 1 - e));
    }
    std::string text = KeepPointStripZeros(scientific.substr(0, scientific.find('e')));
    text += e < 0 ? "e-" : "e+";
    const int magnitude = e < 0 ? -e : e;
    text += static_cast<char>('0' + magnitude / 100);
    text += static_cast<char>('0' + magnitude / 10 % 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

std::string FormatFixed(double v, int width, int precision, bool leftAlign) {
    std::string text = std::isfinite(v) ? Fixed(v, precision < 0 ? 6 : precision) : NonFinite(v);
    if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
        const std::string padding(static_cast<std::size_t>(width) - text.size(), ' ');
        text = leftAlign ? text + padding : padding + text;
    }
    return text;
}

std::string FormatSignificant(double v, int digits) {
    if (!std::isfinite(v)) {
        return NonFinite(v);
    }
    // to_chars with the general format and a precision is printf's "%.Ng" in the C locale.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general,
                                      digits < 0 ? 6 : digits);
    return std::string(buffer, result.ptr);
}
