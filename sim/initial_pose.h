// The pose the crane starts from, and returns to at Reset. Its defaults are the model's fixed
// initial pose; a front end that wants another start (an exercise) gives one through the model's
// data (CraneData::initialPose).
#pragma once

struct InitialPose {
    double trolleyPos = 10;      // m, trolley and load
    double hoistLength = 25;     // m, the unstretched length of both cable pairs
    double loadOffsetY = 2;      // m to the side of the trolley
    double skew = 0.0872664626;  // rad, 5 degrees
    double simMass = 20000;      // kg; the mass ramps from here toward loadMass
    double cgZ = 0.5;            // m; the centre of gravity ramps from here toward loadCgZ
};
inline constexpr InitialPose kInitialPose{};
