// Rotation functions of the load dynamics, on fixed 3 x 3 blocks, and their forms on matrices.
#include "math/rotation.h"

#include <cmath>

#include "math/blocks.h"

namespace math {

namespace {

matrixT MatrixOf(const double (&block)[3][3]) {
    matrixT m(3, 3);
    store(m, block);
    return m;
}

}  // namespace

angle_trig trig_of(double phi, double theta, double psi) {
    angle_trig t;
    t.cphi = std::cos(phi);
    t.sphi = std::sin(phi);
    t.ctheta = std::cos(theta);
    t.stheta = std::sin(theta);
    t.cpsi = std::cos(psi);
    t.spsi = std::sin(psi);
    return t;
}

angle_trig trig_of(const matrixT& v) {
    const double phi = v.at(0, 0);
    const double theta = v.at(1, 0);
    const double psi = v.at(2, 0);
    return trig_of(phi, theta, psi);
}

// (Rz Ry) Rx, in that grouping; every product sums all three terms, the zeros too, so that the
// elements round (and keep the signs of zero) as the matrix product's do.
void rotation_matrix(const angle_trig& t, double (&r)[3][3]) {
    const double rx[3][3] = {{1.0, 0.0, 0.0}, {0.0, t.cphi, -t.sphi}, {0.0, t.sphi, t.cphi}};
    const double ry[3][3] = {
        {t.ctheta, 0.0, t.stheta}, {0.0, 1.0, 0.0}, {-t.stheta, 0.0, t.ctheta}};
    const double rz[3][3] = {{t.cpsi, -t.spsi, 0.0}, {t.spsi, t.cpsi, 0.0}, {0.0, 0.0, 1.0}};
    double zy[3][3];
    multiply(rz, ry, zy);
    multiply(zy, rx, r);
}

// Columns 0 and 1: x and y turned about z by psi; column 2: z carried by the full rotation.
void yaw_tilt_axes(const angle_trig& t, double (&r)[3][3]) {
    r[0][0] = t.cpsi;
    r[0][1] = -t.spsi;
    r[0][2] = (t.cphi * t.cpsi) * t.stheta + t.sphi * t.spsi;
    r[1][0] = t.spsi;
    r[1][1] = t.cpsi;
    r[1][2] = (t.cphi * t.spsi) * t.stheta - t.sphi * t.cpsi;
    r[2][0] = 0.0;
    r[2][1] = 0.0;
    r[2][2] = t.cphi * t.ctheta;
}

// The 1e-10 keeps the divisor non-zero at angle 0, where the axis comes out as (0, 0, 0).
void to_axis_angle(axis_angle& record, const angle_trig& t) {
    double r[3][3];
    rotation_matrix(t, r);
    const float angle =
        static_cast<float>(std::acos(((r[2][2] + (r[1][1] + r[0][0])) - 1.0) * 0.5));
    record.angle = angle;
    const float sn = static_cast<float>(std::sin(static_cast<double>(angle)));
    const double d = 2.0 * static_cast<double>(sn) + 1e-10;
    record.x = static_cast<float>((r[2][1] - r[1][2]) / d);
    record.y = static_cast<float>((r[0][2] - r[2][0]) / d);
    record.z = static_cast<float>((r[1][0] - r[0][1]) / d);
}

matrixT rotation_matrix(const matrixT& angles) {
    double r[3][3];
    rotation_matrix(trig_of(angles), r);
    return MatrixOf(r);
}

// Sum over a's columns of a(:, s) x b(:, t), t = s when b has several columns, else 0.
matrixT cross(const matrixT& a, const matrixT& b) {
    double sum[3] = {0.0, 0.0, 0.0};
    const std::uint32_t columns = a.cols();
    for (std::uint32_t s = 0; s < columns; ++s) {
        const std::uint32_t t = b.cols() > 1 ? s : 0;
        sum[0] = (a.at(1, s) * b.at(2, t) - a.at(2, s) * b.at(1, t)) + sum[0];
        sum[1] = (a.at(2, s) * b.at(0, t) - a.at(0, s) * b.at(2, t)) + sum[1];
        sum[2] = (a.at(0, s) * b.at(1, t) - a.at(1, s) * b.at(0, t)) + sum[2];
    }
    matrixT result(3, 1);
    store(result, sum);
    return result;
}

matrixT transpose3(const matrixT& m) {
    double t[3][3];
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 3; ++j) {
            t[i][j] = m.at(j, i);
        }
    }
    return MatrixOf(t);
}

matrixT yaw_tilt_axes(const matrixT& angles) {
    double r[3][3];
    yaw_tilt_axes(trig_of(angles), r);
    return MatrixOf(r);
}

void to_axis_angle(axis_angle& record, const matrixT& angles) {
    to_axis_angle(record, trig_of(angles));
}

}  // namespace math
