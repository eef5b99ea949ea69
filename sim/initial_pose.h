// The pose the model's initialisation starts the crane from. Its defaults are the model's fixed
// initial pose; a front end that wants another start (an exercise) gives one through the model's
// data (CraneData::initialPose).
#pragma once

constexpr double kInitialSkew = 0.0872664626;  // 5 degrees

struct InitialPose {
    double trolleyPos = 10;    // m, trolley and load
    double hoistLength = 25;   // m, both cable pairs
    double simMass = 20000;    // kg, also the mass the inertia is computed from
    double cgZ = 0.5;          // m, cgOffset(2)
    double loadOffsetY = 2;    // m, the load's y
    double skew = kInitialSkew;  // rad, angles(2)
};
