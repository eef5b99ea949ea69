// WriteSignificant for a place where the same number comes back tick after tick (a trace column,
// a value the scene log records): the last number's text is kept and copied while the number
// holds, bit for bit, instead of being worked out again.
#pragma once

#include <cstdint>
#include <cstring>

#include "params/number_text.h"

class RepeatedNumberText {
public:
    // WriteSignificant(out, v, digits) with the same `digits` at every call; `out` has room for
    // kSignificantTextRoom characters, all of which it may overwrite.
    char* Write(char* out, double v, int digits) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        if (size_ == 0 || bits != bits_) {
            size_ = static_cast<std::uint8_t>(WriteSignificant(text_, v, digits) - text_);
            bits_ = bits;
        }
        std::memcpy(out, text_, kSignificantTextRoom);  // a fixed size copies quicker
        return out + size_;
    }

private:
    std::uint64_t bits_ = 0;
    std::uint8_t size_ = 0;
    char text_[kSignificantTextRoom] = {};
};
