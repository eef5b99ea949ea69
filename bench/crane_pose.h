// The crane's pose near the start of a run, as the benchmarks send it to a scene.
#pragma once

#include <cstdint>

#include "math/matrix.h"

namespace bench {

inline math::matrixT Column(double x, double y, double z) {
    math::matrixT m(3, 1);
    m(0, 0) = x;
    m(1, 0) = y;
    m(2, 0) = z;
    return m;
}

// The four lower cable ends under a trolley at 10 m.
inline math::matrixT LoadPoints() {
    const double points[4][3] = {
        {9.6, -2.675, 20.5}, {10.4, -2.775, 20.5}, {10.4, 2.775, 20.5}, {9.6, 2.675, 20.5}};
    math::matrixT m(3, 4);
    for (std::uint32_t c = 0; c < 4; ++c) {
        for (std::uint32_t r = 0; r < 3; ++r) {
            m(r, c) = points[c][r];
        }
    }
    return m;
}

}  // namespace bench
