// Numbers read from and written to text, the same on every desktop locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Decimal text to number: leading blanks, sign, digits with a full stop, exponent; the rest is
// ignored. Text that does not begin with a number gives 0.0.
double TextToNumber(std::string_view text);

// The N-digit general form: "55.", "1.5", "5.e-002", "20000000.".
std::string GeneralForm(double v, int digits);

// printf-style fixed notation: FormatFixed(v, 8, 5) is "%8.5f", FormatFixed(v, 5, 2, true) "%-5.2f".
std::string FormatFixed(double v, int width, int precision, bool leftAlign = false);

// printf-style "%.Ng": the shortest general form with N significant digits.
std::string FormatSignificant(double v, int digits);

// The most characters WriteSignificant writes ("-1.2345678901234567e-308" is 24).
constexpr std::size_t kSignificantTextRoom = 32;

// FormatSignificant(v, digits) for 1 to 17 digits, written at `out` (with room for
// kSignificantTextRoom characters) without a string; returns the end of the text. Exact integer
// arithmetic on the double's bits makes it several times quicker than the general conversion.
char* WriteSignificant(char* out, double v, int digits);
