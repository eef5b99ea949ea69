/*
 * Turns arbitrary input into short printable text for messages. Each public function first
 * compares the raw size with its bound, cuts through Head when it is over, and escapes only what
 * is left, so a cut never splits an escape.
 */
#include "params/error_text.h"

namespace {

// Longer values are cut to their first kShownLength bytes.
constexpr std::size_t kLongValue = 80;
constexpr std::size_t kShownLength = 60;
constexpr std::size_t kLongMessage = 2000;

std::string Escaped(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative, pass the `< 0x20` test
        // and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

// The first bytes of text, ending before a cut UTF-8 sequence.
std::string_view Head(std::string_view text, std::size_t length) {
    // Reads text[length], so length must be below text.size(); the callers cut only longer texts.
    // If a two-byte character fills bytes 59 and 60, a length of 60 steps back to 59 and drops it
    // whole.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xc0) == 0x80)
        --length;
    return text.substr(0, length);
}

}  // namespace

std::string Shown(std::string_view text) {
    if (text.size() <= kLongValue)
        return Escaped(text);
    // The size given is that of the raw input, before cutting and escaping.
    return Escaped(Head(text, kShownLength)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string Quoted(std::string_view text) {
    if (text.size() <= kLongValue)
        return "'" + Escaped(text) + "'";
    return "'" + Escaped(Head(text, kShownLength)) + "...' (" + std::to_string(text.size()) +
           " bytes)";
}

std::string OneLine(std::string_view message) {
    if (message.size() <= kLongMessage)
        return Escaped(message);
    return Escaped(Head(message, kLongMessage)) + "... (" + std::to_string(message.size()) +
           " bytes)";
}
