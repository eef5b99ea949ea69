#include "sim/wagon_drive.h"

#include <algorithm>
#include <cmath>

#include "sim/skew_control.h"

namespace {

// The controller's force over this is the acceleration it asks for.
constexpr double kForcePerAcceleration = 1500;
// The acceleration filter: this share of the new value, the rest of the last one.
constexpr double kNewAccelerationShare = 0.4;
constexpr double kLastAccelerationShare = 0.6;
// Toward the manual target the speed is at most sqrt(2 a d), with a = 1 m/s2: sqrt(d x 2).
constexpr double kTargetBrakingFactor = 2;
// Beyond this share of wxMax from the centre the wagons brake toward the end of travel, at most
// 2 sqrt(distance to the end).
constexpr double kBrakingZone = 0.8;
constexpr double kEndBrakingFactor = 2;

// Sets v to `limit` if it is above; says whether it was.
bool LimitAbove(double& v, double limit) {
    if (v > limit) {
        v = limit;
        return true;
    }
    return false;
}

bool LimitBelow(double& v, double limit) {
    if (v < limit) {
        v = limit;
        return true;
    }
    return false;
}

}  // namespace

double WagonDrive(WagonDriveMemory& memory, SkewEstimator& estimator, const CraneParameters& params,
                  const WagonDriveInput& input) {
    const double dt = input.dt;
    const double skewCommand = input.skewCommand;
    const double wagonPos = input.wagonPos;
    const double wagonSpeed = input.wagonSpeed;
    const double* cableLengths = input.cableLengths;

    // A runaway run can leave the memory not a number; the drive then starts again from rest, so
    // that a reset brings the wagons back.
    if (!std::isfinite(memory.velocity)) {
        memory.velocity = 0;
    }
    if (!std::isfinite(memory.acceleration)) {
        memory.acceleration = 0;
    }

    const double l =
        (((cableLengths[1] + cableLengths[0]) + cableLengths[2]) + cableLengths[3]) * 0.25;
    UpdateSkewEstimate(estimator, l, dt, input.skewAngle);

    double V = 0;
    double a = 0;
    if (input.automatic) {
        const double u = SkewControlOutput(estimator, l, input.skewInertiaFactor, wagonPos,
                                           wagonSpeed, skewCommand);
        // Above, then below, each with the value first (wxAccel may be edited negative).
        const double ac =
            std::max(std::min(u / kForcePerAcceleration, params.wxAccel), -params.wxAccel);
        a = ac * kNewAccelerationShare + memory.acceleration * kLastAccelerationShare;
        V = ((memory.acceleration + a) * 0.5) * dt + memory.velocity;
    } else {
        const double w = skewCommand * kOffsetPerRadian;
        const double d = params.wxAccel * dt;
        const double V1 = wagonPos < w ? memory.velocity + d : memory.velocity - d;
        // The speed from which 1 m/s2 stops the wagons at the target.
        const double r = std::sqrt(std::fabs(wagonPos - w) * kTargetBrakingFactor);
        const double limited = std::min(std::fabs(V1), r);
        V = V1 > 0 ? limited : -limited;
        a = (V - wagonSpeed) / dt;
        if (std::fabs(V) < d) {
            V = 0;
        }
    }

    // The speed limit drops the acceleration.
    if (LimitAbove(V, params.wxVeloc)) {
        a = 0;
    }
    if (LimitBelow(V, -params.wxVeloc)) {
        a = 0;
    }

    // Braking zones near the ends of travel.
    if (wagonPos > kBrakingZone * params.wxMax && V > 0) {
        const double g = std::max(params.wxMax - wagonPos, 0.0);
        V = std::min(V, kEndBrakingFactor * std::sqrt(g));
        a = (V - wagonSpeed) / dt;
    }
    if (wagonPos < -kBrakingZone * params.wxMax && V < 0) {
        const double g = std::max(params.wxMax + wagonPos, 0.0);
        V = std::max(V, -kEndBrakingFactor * std::sqrt(g));
        a = (V - wagonSpeed) / dt;
    }

    // Hard end stops: no motion further out, motion back is allowed.
    if ((V < 0 && wagonPos < -params.wxMax) || (V > 0 && wagonPos > params.wxMax)) {
        V = 0;
        a = 0;
    }

    memory.velocity = V;
    memory.acceleration = a;
    return V;
}
