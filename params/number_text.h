// Numbers read from and written to text, the same on every desktop locale.
#pragma once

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
