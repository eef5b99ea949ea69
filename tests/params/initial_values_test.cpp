// The parameter set before anything loads it.
#include "params/crane_parameters.h"

#include <gtest/gtest.h>

#include "expected_parameters.h"

// Reads the global set with no load before it, so it pins the static values: drives, cable
// dynamics and controllers are zero, while the cabling already equals its loaded defaults. It
// holds only while nothing earlier in the process loads parameters or sets a current store.
TEST(CraneParametersInitial, StaticValuesBeforeLoading) {
    const CraneParameters& p = theCraneParameters;
    const double drives[] = {p.wxAccel, p.wxVeloc, p.wxMax,   p.wxMin,   p.txAccel, p.txVeloc,
                             p.txMax,   p.txMin,   p.clAccel, p.clVeloc, p.clMax,   p.clMin};
    for (const double v : drives) {
        EXPECT_EQ(v, 0.0);
    }
    expected::ExpectDefaultCabling(p);
    EXPECT_EQ(p.ks, 0.0);
    EXPECT_EQ(p.ds, 0.0);
    const std::int32_t controllers[] = {p.skew,     p.sway,     p.swing,
                                        p.skewMode, p.swayMode, p.swingMode};
    for (const std::int32_t v : controllers) {
        EXPECT_EQ(v, 0);
    }
    EXPECT_EQ(p.loadMass, 25000.0);
    EXPECT_EQ(p.loadCgZ, 0.0);
    EXPECT_EQ(CurrentSettingsStore(), nullptr);
}
