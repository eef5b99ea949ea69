// Watching the load's motion from outside the model: the model as written can run away (its
// values grow without bound and end as not-a-number) under harsh operation or odd parameters,
// and the front ends must say so instead of showing the numbers as data.
#pragma once

#include <string>

struct CraneState;

// Whether every number of the state is finite. Reads the state only.
bool IsStateFinite(const CraneState& state);

class MotionWatch {
public:
    enum class Change { kNone, kBecameUnstable, kSteadyAgain };

    // Looks at the state after a tick (none yet: nothing to see). Tells the first tick whose
    // state is not finite, and the first finite one after that (after a Reset).
    Change AfterTick(const CraneState* state);
    bool Unstable() const { return unstable_; }

private:
    bool unstable_ = false;
};

// What the operator is told, with the simulated time of the tick in seconds.
std::string UnstableMotionText(double simTime);
