// The millimetre conversion of the cabling dimensions, directly, over every number the store holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "params/millimetres.h"

namespace {

// A stored number that does not save back as the same 32 bits, or -1 when none does.
std::int64_t FirstThatChanges(std::uint64_t from, std::uint64_t to, std::uint64_t step = 1) {
    for (std::uint64_t v = from; v <= to && v <= std::numeric_limits<std::uint32_t>::max();
         v += step) {
        const std::uint32_t stored = static_cast<std::uint32_t>(v);
        if (static_cast<std::uint32_t>(MillimetreBits(MetresFromMillimetres(stored))) != stored) {
            return static_cast<std::int64_t>(v);
        }
    }
    return -1;
}

// Loaded metres save back as the stored number, 0 to 4294967295: every number up to 2^24 (far
// beyond any real cable layout), every number near each power of two and ten above that, where
// the double's spacing changes, and a prime stride over the whole range.
TEST(Millimetres, StoredNumbersSaveBackAsTheSameBits) {
    EXPECT_EQ(FirstThatChanges(0, 1u << 24), -1);
    for (int bit = 24; bit <= 32; ++bit) {
        const std::uint64_t power = std::uint64_t{1} << bit;
        EXPECT_EQ(FirstThatChanges(power - 65536, power + 65536), -1) << "near 2^" << bit;
    }
    for (std::uint64_t power = 10000000; power <= 1000000000; power *= 10) {
        EXPECT_EQ(FirstThatChanges(power - 65536, power + 65536), -1) << "near " << power;
    }
    EXPECT_EQ(FirstThatChanges(0, std::numeric_limits<std::uint32_t>::max(), 7919), -1);
}

}  // namespace
