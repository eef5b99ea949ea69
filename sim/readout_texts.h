// The read-outs' texts as last written, each with the value it was made from: a value the same to
// the bit makes the same text, so it is passed on again rather than formatted anew (formatting the
// five read-outs cost as much as a tenth of a tick, and at rest most of them stay as they are).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

struct ReadoutText {
    bool made = false;
    std::uint64_t bits = 0;
    std::string text;

    // The text of value, made by format(value) unless the last one was made from the same bits.
    template <class Format>
    const std::string& Of(double value, Format format) {
        std::uint64_t valueBits = 0;
        std::memcpy(&valueBits, &value, sizeof valueBits);
        if (!made || valueBits != bits) {
            text = format(value);
            bits = valueBits;
            made = true;
        }
        return text;
    }
};

struct ReadoutTexts {
    ReadoutText length;
    ReadoutText trolley;
    ReadoutText wagon;
    ReadoutText swing;
    ReadoutText skew;
};
