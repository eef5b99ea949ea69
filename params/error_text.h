// Input shown in an error line: the line stays one readable line whatever the input holds.
#pragma once

#include <string>
#include <string_view>

// The text with control characters written as escapes (\n, \t, \x00, ...) and, when long, cut
// to its first characters with its size given.
std::string Shown(std::string_view text);
// Shown, in single quotes.
std::string Quoted(std::string_view text);
// A whole message made one line: control characters escaped, and cut when far too long.
std::string OneLine(std::string_view message);
