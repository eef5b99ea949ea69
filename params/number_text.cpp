// Locale-independent number texts: a scanner for the decimal grammar on top of std::from_chars,
// and printf-like forms built with std::to_chars.
#include "params/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Wide enough for a double's 53-bit significand times a power of five or ten, exactly.
__extension__ typedef unsigned __int128 Wide;

template <unsigned Base, std::size_t Count>
constexpr std::array<Wide, Count> PowersOf() {
    std::array<Wide, Count> powers{};
    Wide p = 1;
    for (std::size_t i = 0; i < Count; ++i, p *= Base)
        powers[i] = p;
    return powers;
}
constexpr auto kPowersOf5 = PowersOf<5, 56>();    // 5^55 < 2^128
constexpr auto kPowersOf10 = PowersOf<10, 39>();  // 10^38 < 2^128

// Where the dropped part of a scaled number lies: nothing, below one half, one half, above it.
enum class Rest { kZero, kBelow, kHalf, kAbove };

// How many bits x takes; x is not zero.
int BitWidth(std::uint64_t x) { return 64 - __builtin_clzll(x); }

template <typename Unsigned>
Rest RestOf(Unsigned rest, Unsigned whole) {
    if (rest == 0)
        return Rest::kZero;
    const Unsigned other = whole - rest;
    return rest < other ? Rest::kBelow : rest == other ? Rest::kHalf : Rest::kAbove;
}

// The integer part of m x 2^e x 10^p, computed exactly, and where the rest lies; false where the
// numbers would not fit (the caller converts otherwise). The caller's p keeps the integer part
// below 10^18. Inlined into both callers (WriteSignificant, WriteShortFixed), whose hot paths
// these are.
[[gnu::always_inline]] inline bool ScaledInteger(std::uint64_t m, int e, int p,
                                                 std::uint64_t& quotient, Rest& rest) {
    if (e >= 0) {
        if (BitWidth(m) + e > 127)
            return false;
        const Wide x = static_cast<Wide>(m) << e;
        if (p >= 0) {
            quotient = static_cast<std::uint64_t>(x * kPowersOf10[static_cast<std::size_t>(p)]);
            rest = Rest::kZero;
            return true;
        }
        if (-p > 38)
            return false;
        const Wide d = kPowersOf10[static_cast<std::size_t>(-p)];
        quotient = static_cast<std::uint64_t>(x / d);
        rest = RestOf(x % d, d);
        return true;
    }
    const int s = -e;
    if (p >= 0) {
        // m x 2^-s x 10^p = m x 5^p x 2^(p - s); 5^32 times 53 bits stays below 2^128.
        if (p > 32)
            return false;
        const int shift = s - p;
        const std::uint64_t five = p < 28 ? static_cast<std::uint64_t>(kPowersOf5[p]) : 0;
        if (p < 28 && BitWidth(m) + BitWidth(five) <= 64 && shift > 0 && shift < 64) {
            // A float's few bits, or a short binary fraction: it fits in 64 bits.
            const std::uint64_t n = m * five;
            const std::uint64_t one = std::uint64_t{1} << shift;
            quotient = n >> shift;
            rest = RestOf(n & (one - 1), one);
            return true;
        }
        const Wide n = static_cast<Wide>(m) * kPowersOf5[static_cast<std::size_t>(p)];
        if (shift <= 0) {
            quotient = static_cast<std::uint64_t>(n << -shift);
            rest = Rest::kZero;
            return true;
        }
        if (shift >= 127)
            return false;
        quotient = static_cast<std::uint64_t>(n >> shift);
        const Wide one = static_cast<Wide>(1) << shift;
        rest = RestOf(n & (one - 1), one);
        return true;
    }
    // m / (5^q x 2^(s + q)), with the divisor below 2^127.
    const int q = -p;
    const int shift = s + q;
    if (q > 27 || shift + 7 * q / 3 + 1 > 126)
        return false;
    const Wide d = kPowersOf5[static_cast<std::size_t>(q)] << shift;
    quotient = static_cast<std::uint64_t>(m / d);
    rest = RestOf(m % d, d);
    return true;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// v below 10^8 as exactly eight digits, in two halves that are worked out side by side.
void WriteEightDigits(char* out, std::uint32_t v) {
    const std::uint32_t high = v / 10000;
    const std::uint32_t low = v % 10000;
    std::memcpy(out, kDigitPairs + 2 * (high / 100), 2);
    std::memcpy(out + 2, kDigitPairs + 2 * (high % 100), 2);
    std::memcpy(out + 4, kDigitPairs + 2 * (low / 100), 2);
    std::memcpy(out + 6, kDigitPairs + 2 * (low % 100), 2);
}

// n (below 10^17) as exactly `count` digits, 1 to 17 (leading zeros where it has fewer); inlined
// as ScaledInteger is.
[[gnu::always_inline]] inline void WriteDigits(char* out, std::uint64_t n, int count) {
    if (count > 8) {
        WriteEightDigits(out + count - 8, static_cast<std::uint32_t>(n % 100000000));
        n /= 100000000;
        count -= 8;
        if (count > 8) {
            *out++ = static_cast<char>('0' + n / 100000000);
            n %= 100000000;
            --count;
        }
    }
    // What is left: one digit (a float's ninth), eight in place (a double's first), or a few.
    if (count == 1) {
        *out = static_cast<char>('0' + n);
    } else if (count == 8) {
        WriteEightDigits(out, static_cast<std::uint32_t>(n));
    } else {
        char eight[8];
        WriteEightDigits(eight, static_cast<std::uint32_t>(n));
        std::memcpy(out, eight + 8 - count, static_cast<std::size_t>(count));
    }
}

// printf's %g layout of n (exactly `digits` digits) x 10^(exponent - digits + 1).
char* WriteGeneralLayout(char* out, std::uint64_t n, int digits, int exponent) {
    char d[20];
    WriteDigits(d, n, digits);
    int kept = digits;
    while (kept > 1 && d[kept - 1] == '0')
        --kept;
    const auto copy = [&out](const char* from, int count) {
        std::memcpy(out, from, static_cast<std::size_t>(count));
        out += count;
    };
    if (exponent < -4 || exponent >= digits) {
        *out++ = d[0];
        if (kept > 1) {
            *out++ = '.';
            copy(d + 1, kept - 1);
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude >= 100) {
            *out++ = static_cast<char>('0' + magnitude / 100);
        }
        copy(kDigitPairs + 2 * (magnitude % 100), 2);
    } else if (exponent >= 0) {
        if (kept <= exponent + 1) {
            copy(d, kept);
            std::memset(out, '0', static_cast<std::size_t>(exponent + 1 - kept));
            out += exponent + 1 - kept;
        } else {
            copy(d, exponent + 1);
            *out++ = '.';
            copy(d + exponent + 1, kept - exponent - 1);
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', static_cast<std::size_t>(-exponent - 1));
        out += -exponent - 1;
        copy(d, kept);
    }
    return out;
}

// printf's "%.Nf" of a finite v below 10^9 in magnitude with N up to 8 (a read-out's numbers),
// worked out as WriteSignificant works; null where that does not hold.
char* WriteShortFixed(char* out, double v, int fractionDigits) {
    if (fractionDigits < 0 || fractionDigits > 8 || !(std::fabs(v) < 1e9))
        return nullptr;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const bool negative = (bits >> 63) != 0;  // -0 and what rounds to 0 keep their sign
    bits &= ~(std::uint64_t{1} << 63);
    std::uint64_t n = 0;
    if (bits != 0) {
        const int biased = static_cast<int>(bits >> 52);
        if (biased == 0)
            return nullptr;  // subnormal
        std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
        int e = biased - 1075;
        const int zeros = __builtin_ctzll(m);
        m >>= zeros;
        e += zeros;
        Rest rest = Rest::kZero;
        if (!ScaledInteger(m, e, fractionDigits, n, rest))
            return nullptr;
        if (rest == Rest::kAbove || (rest == Rest::kHalf && (n & 1) != 0))
            ++n;
    }
    // Below 10^17: at most 17 digits, at least one before the point.
    int count = fractionDigits + 1;
    while (count < 17 &&
           n >= static_cast<std::uint64_t>(kPowersOf10[static_cast<std::size_t>(count)]))
        ++count;
    char d[20];
    WriteDigits(d, n, count);
    if (negative)
        *out++ = '-';
    const int whole = count - fractionDigits;
    std::memcpy(out, d, static_cast<std::size_t>(whole));
    out += whole;
    if (fractionDigits > 0) {
        *out++ = '.';
        std::memcpy(out, d + whole, static_cast<std::size_t>(fractionDigits));
        out += fractionDigits;
    }
    return out;
}

std::string Fixed(double v, int fractionDigits) {
    char quick[32];
    if (const char* end = WriteShortFixed(quick, v, fractionDigits))
        return std::string(static_cast<const char*>(quick), end);
    // Up to 309 integer digits, sign, point and the fraction.
    std::string buffer(static_cast<std::size_t>(fractionDigits) + 320, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v,
                                      std::chars_format::fixed, fractionDigits);
    buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
    return buffer;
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

char* WriteSignificant(char* out, double v, int digits) {
    if (!std::isfinite(v)) {
        const std::string text = NonFinite(v);
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    if (bits >> 63)
        *out++ = '-';
    bits &= ~(std::uint64_t{1} << 63);
    if (bits == 0) {
        *out++ = '0';
        return out;
    }
    const int biased = static_cast<int>(bits >> 52);
    const auto general = [&] {
        return std::to_chars(out, out + kSignificantTextRoom - 1, std::fabs(v),
                             std::chars_format::general, digits)
            .ptr;
    };
    if (biased == 0 || digits < 1 || digits > 17)
        return general();  // subnormal numbers, or digits outside what is promised
    std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    int e = biased - 1075;
    // Without its trailing zero bits the significand is short for floats and round numbers.
    const int zeros = __builtin_ctzll(m);
    m >>= zeros;
    e += zeros;
    // floor(log10 v) is this or one more: v lies in [2^(biased - 1023), twice that).
    int exponent = ((biased - 1023) * 78913) >> 18;
    std::uint64_t n = 0;
    Rest rest = Rest::kZero;
    if (!ScaledInteger(m, e, digits - 1 - exponent, n, rest))
        return general();
    const auto limit = static_cast<std::uint64_t>(kPowersOf10[static_cast<std::size_t>(digits)]);
    if (n >= limit) {
        // One digit too many: it joins the rest.
        const std::uint64_t last = n % 10;
        n /= 10;
        ++exponent;
        if (last != 0 || rest != Rest::kZero) {
            rest = last < 5              ? Rest::kBelow
                   : last > 5            ? Rest::kAbove
                   : rest == Rest::kZero ? Rest::kHalf
                                         : Rest::kAbove;
        }
    }
    // Rounded to nearest, a tie to even, as printf rounds.
    if (rest == Rest::kAbove || (rest == Rest::kHalf && (n & 1) != 0))
        ++n;
    if (n == limit) {
        n /= 10;
        ++exponent;
    }
    return WriteGeneralLayout(out, n, digits, exponent);
}

std::string FormatSignificant(double v, int digits) {
    if (!std::isfinite(v)) {
        return NonFinite(v);
    }
    if (digits >= 1 && digits <= 17) {
        char text[kSignificantTextRoom];
        return std::string(text, WriteSignificant(text, v, digits));
    }
    // to_chars with the general format and a precision is printf's "%.Ng" in the C locale.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general,
                                      digits < 0 ? 6 : digits);
    return std::string(buffer, result.ptr);
}
