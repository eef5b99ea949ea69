/*
 * Tells driving from rest: a stick axis at least 0.1 off centre either way, or a nonzero button,
 * counts.
 */
#include "driving/drive_input.h"

#include <algorithm>
#include <cmath>
#include <iterator>

bool DrivesCrane(const OperatorInput& input) {
    return std::fabs(input.x) >= kStickMoved || std::fabs(input.y) >= kStickMoved ||
           std::any_of(std::begin(input.buttons), std::end(input.buttons),
                       [](std::int32_t b) { return b != 0; });
}
