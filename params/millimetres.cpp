/*
 * Converts lengths between metres and the store's 32-bit millimetre numbers.
 */
#include "params/millimetres.h"

#include <cmath>

double MetresFromMillimetres(std::uint32_t millimetres) {
    return static_cast<double>(millimetres) / 1000.0;
}

std::int32_t MillimetreBits(double metres) {
    const double millimetres = std::round(metres * 1000.0);
    std::int64_t whole = 0;
    // Tested first: NaN fails both comparisons below and would reach the cast.
    if (std::isnan(millimetres)) {
        whole = 0;
    } else if (millimetres <= -2147483648.0) {
        whole = -2147483648LL;
    } else if (millimetres >= 4294967295.0) {
        whole = 4294967295LL;
    } else {
        whole = static_cast<std::int64_t>(millimetres);
    }
    // 3000000000 becomes -1294967296, which read as unsigned is 3000000000 again.
    if (whole > 2147483647LL) {
        whole -= 4294967296LL;
    }
    return static_cast<std::int32_t>(whole);
}
