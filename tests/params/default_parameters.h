// Expectations on the parameter set's persisted defaults, shared by the parameter tests.
#pragma once

#include <gtest/gtest.h>

#include "params/crane_parameters.h"

// The cabling in metres, as the defaults (and the static initial values) have it.
inline void ExpectDefaultCabling(const CraneParameters& p) {
    EXPECT_EQ(p.a12, 1.3);
    EXPECT_EQ(p.a23, 5.78);
    EXPECT_EQ(p.a14, 5.38);
    EXPECT_EQ(p.c12, 0.8);
    EXPECT_EQ(p.c23, 5.55);
    EXPECT_EQ(p.c14, 5.35);
}

// The 26 persisted fields as an empty store loads them.
inline void ExpectLoadedDefaults(const CraneParameters& p) {
    const double drives[] = {p.wxAccel, p.wxVeloc, p.wxMax, p.wxMin, p.txAccel, p.txVeloc,
                             p.txMax,   p.txMin,   p.clAccel, p.clVeloc, p.clMax, p.clMin};
    const double expectedDrives[] = {1.5, 0.5, 0.5, -0.5, 2, 4, 55, -55, 2, 2, 55, 6};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(drives[i], expectedDrives[i]) << "drive value " << i;
    }
    ExpectDefaultCabling(p);
    EXPECT_EQ(p.ks, 2.0e7);
    EXPECT_EQ(p.ds, 2.0e6);
    EXPECT_EQ(p.skew | p.sway | p.swing | p.skewMode | p.swayMode | p.swingMode, 0);
}
