// Rotation functions: known rotations, the fixed grouping of the product, and argument checks.
#include "math/rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

namespace {

using math::axis_angle;
using math::matrix_error;
using math::matrixT;

// Compares the rotation functions with matrices and vectors worked out by hand or rebuilt in the
// test. Vector and Square build the inputs and expected results, and ExpectEqualMatrix compares
// them, exactly unless a tolerance is given. Angles are in radians, passed as a 3 x 1 vector of
// phi, theta and psi about x, y and z. Exact comparison is used where the order of operations or
// the rounding is itself part of the contract, and a small tolerance where only the mathematical
// value matters.
const double kPi = 3.14159265358979323846;
const char* const kIndexError = "matrixT::operator(): Index out of range!";

matrixT Vector(double x, double y, double z) {
    matrixT v(3, 1);
    v(0, 0) = x;
    v(1, 0) = y;
    v(2, 0) = z;
    return v;
}

// The nine values are given row by row, so element (1, 2) comes from e[5]. A longer braced list
// does not compile, but a shorter one is silently filled up with zeros.
matrixT Square(const double (&e)[9]) {
    matrixT m(3, 3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 3; ++j) {
            m(i, j) = e[3 * i + j];
        }
    }
    return m;
}

void ExpectIndexError(const std::function<void()>& f, const char* name) {
    try {
        f();
        ADD_FAILURE() << name << ": no error";
    } catch (const matrix_error& e) {
        EXPECT_STREQ(e.what(), kIndexError) << name;
    }
}

// The matrices are taken by value because element access detaches: the copies part from their
// storage here and the caller's matrices keep theirs. A tolerance of exactly 0 selects EXPECT_EQ,
// under which 0.0 and -0.0 are equal. A shape mismatch leaves only this helper, not the calling
// test.
void ExpectEqualMatrix(matrixT a, matrixT b, double tolerance = 0.0) {
    ASSERT_EQ(a.rows(), b.rows());
    ASSERT_EQ(a.cols(), b.cols());
    for (std::uint32_t i = 0; i < a.rows(); ++i) {
        for (std::uint32_t j = 0; j < a.cols(); ++j) {
            if (tolerance == 0.0) {
                EXPECT_EQ(a(i, j), b(i, j)) << i << "," << j;
            } else {
                EXPECT_NEAR(a(i, j), b(i, j), tolerance) << i << "," << j;
            }
        }
    }
}

TEST(Rotation, ZeroAnglesGiveTheIdentityExactly) {
    ExpectEqualMatrix(math::rotation_matrix(Vector(0, 0, 0)), Square({1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST(Rotation, QuarterTurnAboutZMapsXOntoY) {
    matrixT turned = math::rotation_matrix(Vector(0, 0, kPi / 2)) * Vector(1, 0, 0);
    // kPi / 2 is not exactly a quarter turn in binary, so its cosine is about 6e-17 instead of 0,
    // and an exact comparison would fail.
    ExpectEqualMatrix(turned, Vector(0, 1, 0), 1e-15);
}

// (Rz Ry) Rx, in that grouping, bit for bit; the other grouping differs for these angles.
TEST(Rotation, ProductIsGroupedZYThenX) {
    const double phi = 0.3, theta = -1.1, psi = 2.7;
    const matrixT rx =
        Square({1, 0, 0, 0, std::cos(phi), -std::sin(phi), 0, std::sin(phi), std::cos(phi)});
    const matrixT ry = Square(
        {std::cos(theta), 0, std::sin(theta), 0, 1, 0, -std::sin(theta), 0, std::cos(theta)});
    const matrixT rz =
        Square({std::cos(psi), -std::sin(psi), 0, std::sin(psi), std::cos(psi), 0, 0, 0, 1});
    const matrixT r = math::rotation_matrix(Vector(phi, theta, psi));
    // No tolerance here: floating-point multiplication of matrices is not associative, so
    // regrouping the product inside rotation_matrix changes last bits and fails this line.
    ExpectEqualMatrix(r, (rz * ry) * rx);

    matrixT other = rz * (ry * rx);
    // r is const, so its elements are read through a non-const copy. The loop then proves that the
    // chosen angles can tell the two groupings apart; without it the exact check above could pass
    // for either.
    matrixT mine = r;
    bool differs = false;
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 3; ++j) {
            differs = differs || other(i, j) != mine(i, j);
        }
    }
    EXPECT_TRUE(differs) << "pick angles where the grouping shows";
}

struct AxisAngleCase {
    double phi, theta, psi;
    float x, y, z, angle;
    float tolerance;
};

TEST(Rotation, AxisAngleOfKnownRotations) {
    // The angle comes from an arc cosine and is never negative, so the turn of -0.25 about y is
    // expected as +0.25 about the axis (0, -1, 0). A zero rotation has no axis and gives all
    // zeros.
    const AxisAngleCase cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0.5, 0, 0, 1, 0.5f, 1e-6f},
        {0.5, 0, 0, 1, 0, 0, 0.5f, 1e-6f},
        {0, -0.25, 0, 0, -1, 0, 0.25f, 1e-6f},
    };
    for (const AxisAngleCase& c : cases) {
        // Starting from 9 in each field reveals a field that to_axis_angle leaves unwritten.
        axis_angle r{9, 9, 9, 9};
        math::to_axis_angle(r, Vector(c.phi, c.theta, c.psi));
        EXPECT_NEAR(r.x, c.x, c.tolerance);
        EXPECT_NEAR(r.y, c.y, c.tolerance);
        EXPECT_NEAR(r.z, c.z, c.tolerance);
        EXPECT_NEAR(r.angle, c.angle, c.tolerance);
    }
    axis_angle zero{9, 9, 9, 9};
    math::to_axis_angle(zero, Vector(0, 0, 0));
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
    EXPECT_EQ(zero.angle, 0.0f);
}

// The stated roundings: the angle as a float, its sine as a float, divisor 2 sn + 1e-10.
TEST(Rotation, AxisAngleRoundsAsStated) {
    const matrixT v = Vector(0.2, -0.4, 1.3);
    matrixT r = math::rotation_matrix(v);
    // The trace is summed as r22 + (r11 + r00), in the order the function must use, because
    // another order can round differently and the comparisons below are exact.
    const float angle =
        static_cast<float>(std::acos(((r(2, 2) + (r(1, 1) + r(0, 0))) - 1.0) * 0.5));
    // The sine is taken of the angle already rounded to float, and is itself rounded to float
    // before the arithmetic continues in double. The added 1e-10 keeps the divisor from being zero
    // at angle 0, where the differences above it are zero too.
    const double d =
        2.0 * static_cast<double>(static_cast<float>(std::sin(static_cast<double>(angle)))) + 1e-10;
    axis_angle a{};
    math::to_axis_angle(a, v);
    EXPECT_EQ(a.angle, angle);
    EXPECT_EQ(a.x, static_cast<float>((r(2, 1) - r(1, 2)) / d));
    EXPECT_EQ(a.y, static_cast<float>((r(0, 2) - r(2, 0)) / d));
    EXPECT_EQ(a.z, static_cast<float>((r(1, 0) - r(0, 1)) / d));
}

TEST(Rotation, CrossOfUnitVectors) {
    ExpectEqualMatrix(math::cross(Vector(1, 0, 0), Vector(0, 1, 0)), Vector(0, 0, 1));
    ExpectEqualMatrix(math::cross(Vector(0, 1, 0), Vector(1, 0, 0)), Vector(0, 0, -1));
}

TEST(Rotation, CrossSumsOverTheColumns) {
    matrixT points(3, 4);
    matrixT forces(3, 4);
    for (std::uint32_t s = 0; s < 4; ++s) {
        for (std::uint32_t i = 0; i < 3; ++i) {
            points(i, s) = 0.5 * s - 0.3 * i + 1.0;
            forces(i, s) = -0.2 * s * s + 0.7 * i - 2.0;
        }
    }
    // A new matrix is zero-filled, so it can serve as the start of the sum.
    matrixT expected(3, 1);
    for (std::uint32_t s = 0; s < 4; ++s) {
        expected += math::cross(Vector(points(0, s), points(1, s), points(2, s)),
                                Vector(forces(0, s), forces(1, s), forces(2, s)));
    }
    ExpectEqualMatrix(math::cross(points, forces), expected, 1e-12);

    // With one force vector: the cross product of the summed points with it.
    const matrixT f = Vector(0.3, -1.2, 2.5);
    // The cross product is linear, so p0 x f + p1 x f + ... equals (p0 + p1 + ...) x f. The two
    // sides add in a different order, hence the tolerance.
    matrixT sum(3, 1);
    for (std::uint32_t s = 0; s < 4; ++s) {
        sum += Vector(points(0, s), points(1, s), points(2, s));
    }
    ExpectEqualMatrix(math::cross(points, f), math::cross(sum, f), 1e-12);
}

TEST(Rotation, CrossOfNoColumnsIsZero) {
    // With no columns there is nothing to add, and the result is still a 3 x 1 vector, not an
    // empty matrix.
    ExpectEqualMatrix(math::cross(matrixT(3, 0), Vector(1, 2, 3)), Vector(0, 0, 0));
}

TEST(Rotation, TransposeReadsTheTopLeftBlock) {
    matrixT m(4, 4);
    for (std::uint32_t i = 0; i < 4; ++i) {
        for (std::uint32_t j = 0; j < 4; ++j) {
            m(i, j) = 10.0 * i + j;
        }
    }
    // Each element spells its position: 12 stands at row 1, column 2. The expected rows 0, 10, 20
    // and so on are the columns of the upper 3 x 3 part, and nothing with a 3 in it appears, since
    // the fourth row and column are ignored.
    ExpectEqualMatrix(math::transpose3(m), Square({0, 10, 20, 1, 11, 21, 2, 12, 22}));
}

TEST(Rotation, YawTiltAxesOfAPureYawIsTheRotation) {
    for (const double psi : {0.0, 0.1, -1.3, 3.0}) {
        ExpectEqualMatrix(math::yaw_tilt_axes(Vector(0, 0, psi)),
                          math::rotation_matrix(Vector(0, 0, psi)));
    }
}

TEST(Rotation, YawTiltAxesThirdColumnIsTheCarriedZAxis) {
    const matrixT v = Vector(0.3, -0.2, 0.9);
    matrixT axes = math::yaw_tilt_axes(v);
    matrixT r = math::rotation_matrix(v);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(axes(i, 2), r(i, 2), 1e-15);
    }
    // The first two axes stay horizontal even with a tilt. The rotation matrix itself has
    // -sin(-0.2), about 0.199, at (2, 0), so these exact zeros set the two results apart.
    EXPECT_EQ(axes(2, 0), 0.0);
    EXPECT_EQ(axes(2, 1), 0.0);
}

TEST(Rotation, TooSmallArgumentsThrowTheIndexError) {
    const matrixT two(2, 1);
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"rotation_matrix", [&] { math::rotation_matrix(two); }},
        {"yaw_tilt_axes", [&] { math::yaw_tilt_axes(two); }},
        {"to_axis_angle",
         [&] {
             axis_angle a{};
             math::to_axis_angle(a, two);
         }},
        {"transpose3 of 2x3", [] { math::transpose3(matrixT(2, 3)); }},
        {"cross 3x4 with 3x2", [] { math::cross(matrixT(3, 4), matrixT(3, 2)); }},
        {"cross of a 2x1", [&] { math::cross(two, Vector(1, 2, 3)); }},
    };
    for (const auto& c : cases) {
        ExpectIndexError(c.call, c.name);
    }
}

TEST(Rotation, ArgumentsKeepTheirValuesAndSharing) {
    matrixT v = Vector(0.1, 0.2, 0.3);
    // The second holder makes an access visible: if a function read elements of v directly, v
    // would detach, its storage would differ from holder's and the count would fall to 1.
    matrixT holder = v;
    axis_angle a{};
    math::rotation_matrix(v);
    math::yaw_tilt_axes(v);
    math::to_axis_angle(a, v);
    math::cross(v, v);
    EXPECT_EQ(v.storage_id(), holder.storage_id());
    EXPECT_EQ(v.use_count(), 2);
}

}  // namespace
