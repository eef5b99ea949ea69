// Three-dimensional rotation functions on angle vectors (phi about x, theta about y, psi about z).
#pragma once

#include "math/matrix.h"

namespace math {

// Axis and angle of a rotation, in the order the scene takes it.
struct axis_angle {
    float x;
    float y;
    float z;
    float angle;
};

matrixT rotation_matrix(const matrixT& v);
matrixT cross(const matrixT& a, const matrixT& b);
matrixT transpose3(const matrixT& m);
matrixT yaw_tilt_axes(const matrixT& v);
void to_axis_angle(axis_angle& record, const matrixT& v);

}  // namespace math
