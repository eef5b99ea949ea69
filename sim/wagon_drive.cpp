#include "sim/wagon_drive.h"

#include <cmath>

#include "sim/skew_control.h"

namespace {

// Target offset of the wagons per radian of skew command.
constexpr double kOffsetPerRadian = 2.79;

}  // namespace

double WagonDrive(WagonDriveMemory& memory, SkewEstimator& estimator,
                  const CraneParameters& params, const WagonDriveInput& input) {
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
        double ac = u / 1500;
        if (ac > params.wxAccel) {
            ac = params.wxAccel;
        }
        if (ac < -params.wxAccel) {
            ac = -params.wxAccel;
        }
        a = ac * 0.4 + memory.acceleration * 0.6;
        V = ((memory.acceleration + a) * 0.5) * dt + memory.velocity;
    } else {
        const double w = skewCommand * kOffsetPerRadian;
        const double d = params.wxAccel * dt;
        const double V1 = wagonPos < w ? memory.velocity + d : memory.velocity - d;
        // The speed from which 1 m/s2 stops the wagons at the target.
        const double r = std::sqrt(std::fabs(wagonPos - w) * 2);
        const double limited = std::fabs(V1) >= r ? r : std::fabs(V1);
        V = V1 > 0 ? limited : -limited;
        a = (V - wagonSpeed) / dt;
        if (std::fabs(V) < d) {
            V = 0;
        }
    }

    if (V > params.wxVeloc) {
        V = params.wxVeloc;
        a = 0;
    }
    if (V < -params.wxVeloc) {
        V = -params.wxVeloc;
        a = 0;
    }

    // Braking zones near the ends of travel.
    if (wagonPos > 0.8 * params.wxMax && V > 0) {
        double g = params.wxMax - wagonPos;
        if (g < 0) {
            g = 0;
        }
        if (V >= 2 * std::sqrt(g)) {
            V = 2 * std::sqrt(g);
        }
        a = (V - wagonSpeed) / dt;
    }
    if (wagonPos < -0.8 * params.wxMax && V < 0) {
        double g = params.wxMax + wagonPos;
        if (g < 0) {
            g = 0;
        }
        if (V <= -2 * std::sqrt(g)) {
            V = -2 * std::sqrt(g);
        }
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
