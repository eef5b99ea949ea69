// Rotation functions of the load dynamics. Arguments are read through operator(), so a too-small
// argument shows as the index error, and the caller's matrix keeps its values and its sharing.
#include "math/rotation.h"

#include <cmath>
#include <optional>

namespace math {

namespace {

// An argument read through operator(). A matrix that nothing else shares is read in place, which
// detaches nothing; a shared one is read through a copy of its own, whose first read makes the
// private copy, so that the caller's matrix stays shared.
class Argument {
public:
    explicit Argument(const matrixT& m)
        : m_matrix(m.use_count() > 1 ? &m_copy.emplace(m) : const_cast<matrixT*>(&m)) {}

    double operator()(std::uint32_t row, std::uint32_t col) { return (*m_matrix)(row, col); }
    std::uint32_t cols() const { return m_matrix->cols(); }

private:
    std::optional<matrixT> m_copy;
    matrixT* m_matrix;
};

// Cosines and sines of the three angles phi, theta, psi of an angle vector.
struct AngleTrig {
    double cphi, sphi, ctheta, stheta, cpsi, spsi;

    explicit AngleTrig(const matrixT& angles) {
        Argument v(angles);
        const double phi = v(0, 0);
        const double theta = v(1, 0);
        const double psi = v(2, 0);
        cphi = std::cos(phi);
        sphi = std::sin(phi);
        ctheta = std::cos(theta);
        stheta = std::sin(theta);
        cpsi = std::cos(psi);
        spsi = std::sin(psi);
    }
};

}  // namespace

matrixT rotation_matrix(const matrixT& angles) {
    const AngleTrig t(angles);
    const double cphi = t.cphi, sphi = t.sphi, ctheta = t.ctheta, stheta = t.stheta;
    const double cpsi = t.cpsi, spsi = t.spsi;

    matrixT rx(3, 3);
    rx(0, 0) = 1.0;
    rx(0, 1) = 0.0;
    rx(0, 2) = 0.0;
    rx(1, 0) = 0.0;
    rx(1, 1) = cphi;
    rx(1, 2) = -sphi;
    rx(2, 0) = 0.0;
    rx(2, 1) = sphi;
    rx(2, 2) = cphi;

    matrixT ry(3, 3);
    ry(0, 0) = ctheta;
    ry(0, 1) = 0.0;
    ry(0, 2) = stheta;
    ry(1, 0) = 0.0;
    ry(1, 1) = 1.0;
    ry(1, 2) = 0.0;
    ry(2, 0) = -stheta;
    ry(2, 1) = 0.0;
    ry(2, 2) = ctheta;

    matrixT rz(3, 3);
    rz(0, 0) = cpsi;
    rz(0, 1) = -spsi;
    rz(0, 2) = 0.0;
    rz(1, 0) = spsi;
    rz(1, 1) = cpsi;
    rz(1, 2) = 0.0;
    rz(2, 0) = 0.0;
    rz(2, 1) = 0.0;
    rz(2, 2) = 1.0;

    return (rz * ry) * rx;
}

// Sum over a's columns of a(:, s) x b(:, t), t = s when b has several columns, else 0.
matrixT cross(const matrixT& left, const matrixT& right) {
    Argument a(left);
    Argument b(right);
    matrixT result(3, 1);
    result(0, 0) = 0.0;
    result(1, 0) = 0.0;
    result(2, 0) = 0.0;
    const std::uint32_t columns = a.cols();
    for (std::uint32_t s = 0; s < columns; ++s) {
        const std::uint32_t t = b.cols() > 1 ? s : 0;
        result(0, 0) = (a(1, s) * b(2, t) - a(2, s) * b(1, t)) + result(0, 0);
        result(1, 0) = (a(2, s) * b(0, t) - a(0, s) * b(2, t)) + result(1, 0);
        result(2, 0) = (a(0, s) * b(1, t) - a(1, s) * b(0, t)) + result(2, 0);
    }
    return result;
}

matrixT transpose3(const matrixT& matrix) {
    Argument m(matrix);
    matrixT result(3, 3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 3; ++j) {
            result(i, j) = m(j, i);
        }
    }
    return result;
}

// Columns 0 and 1: x and y turned about z by psi; column 2: z carried by the full rotation.
matrixT yaw_tilt_axes(const matrixT& angles) {
    const AngleTrig t(angles);
    const double cphi = t.cphi, sphi = t.sphi, ctheta = t.ctheta, stheta = t.stheta;
    const double cpsi = t.cpsi, spsi = t.spsi;

    matrixT result(3, 3);
    result(0, 0) = cpsi;
    result(0, 1) = -spsi;
    result(0, 2) = (cphi * cpsi) * stheta + sphi * spsi;
    result(1, 0) = spsi;
    result(1, 1) = cpsi;
    result(1, 2) = (cphi * spsi) * stheta - sphi * cpsi;
    result(2, 0) = 0.0;
    result(2, 1) = 0.0;
    result(2, 2) = cphi * ctheta;
    return result;
}

// The 1e-10 keeps the divisor non-zero at angle 0, where the axis comes out as (0, 0, 0).
void to_axis_angle(axis_angle& record, const matrixT& angles) {
    matrixT r = rotation_matrix(angles);
    const float angle =
        static_cast<float>(std::acos(((r(2, 2) + (r(1, 1) + r(0, 0))) - 1.0) * 0.5));
    record.angle = angle;
    const float sn = static_cast<float>(std::sin(static_cast<double>(angle)));
    const double d = 2.0 * static_cast<double>(sn) + 1e-10;
    record.x = static_cast<float>((r(2, 1) - r(1, 2)) / d);
    record.y = static_cast<float>((r(0, 2) - r(2, 0)) / d);
    record.z = static_cast<float>((r(1, 0) - r(0, 1)) / d);
}

}  // namespace math
