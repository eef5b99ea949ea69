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

// Cosines and sines of the three angles of an angle vector, taken once for every function of
// the same angles.
struct angle_trig {
    double cphi, sphi, ctheta, stheta, cpsi, spsi;
};
angle_trig trig_of(double phi, double theta, double psi);
// Of a 3 x 1 angle vector, read without detaching it; a smaller one raises the index error.
angle_trig trig_of(const matrixT& v);

// The functions on matrices read their arguments without detaching them, so the caller's matrix
// keeps its values and its sharing; an argument too small raises the index error.
matrixT rotation_matrix(const matrixT& v);
matrixT cross(const matrixT& a, const matrixT& b);
matrixT transpose3(const matrixT& m);
matrixT yaw_tilt_axes(const matrixT& v);
void to_axis_angle(axis_angle& record, const matrixT& v);

// The same on fixed 3 x 3 blocks, with the same roundings.
void rotation_matrix(const angle_trig& t, double (&r)[3][3]);
void yaw_tilt_axes(const angle_trig& t, double (&r)[3][3]);
void to_axis_angle(axis_angle& record, const angle_trig& t);

}  // namespace math
