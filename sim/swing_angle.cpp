/*
 * Derives the swing from the trolley and load positions, and its rate from the angle stored by the
 * previous call.
 */
#include "sim/swing_angle.h"

#include <cmath>

#include "sim/cable_forces.h"

namespace {

constexpr double kHalfPi = 3.14159265358979323846 / 2;

}  // namespace

double SwingAngle(CraneState& state) {
    // A load 10 m below the anchors and 1 m ahead gives atan2(10, -1) = 1.670, less 1.571, so
    // about 0.100 rad.
    return std::atan2(kAnchorHeight - state.loadPos(2, 0), state.trolleyPos - state.loadPos(0, 0)) -
           kHalfPi;
}

void UpdateSwingAngle(CraneState& state, double dt) {
    const double a = SwingAngle(state);
    // Must come before swingAngle is overwritten, and dt must not be zero.
    state.swingRate = (a - state.swingAngle) / dt;
    state.swingAngle = a;
}
