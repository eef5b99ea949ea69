// A training exercise: what the operator is asked to do, from which start, and how the run is
// scored. Read from a JSON file by exercise_file.h; the format is described in README.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A closed interval that counts as "on target".
struct Window {
    double min = 0.0;
    double max = 0.0;
    bool Holds(double v) const { return min <= v && v <= max; }
};

// Which joystick button switches a controller (0: the controller is off) and the button state
// that makes it work (0: while released, so it works without touching the stick).
struct ControllerChoice {
    std::int32_t button = 0;
    std::int32_t mode = 0;
};

// The pose the model starts from in place of its fixed initial pose.
struct ExerciseStart {
    double trolley = 10.0;      // m
    double hoistLength = 25.0;  // m
    double loadMass = 20000.0;  // kg
    double cgZ = 0.5;           // m
    double loadOffsetY = 2.0;   // m, the load's distance to the side of the trolley
    double skewDeg = 5.0;       // degrees
    ControllerChoice swing;
    ControllerChoice skew;
    ControllerChoice sway;
};

enum class GoalKind {
    kStopAndSettle,  // after the trolley's stop the load settles in the band within a time
    kReach,          // the run ends with the crane in the windows and the load settled
};

struct ExerciseGoal {
    GoalKind kind = GoalKind::kStopAndSettle;
    double band = 0.05;         // m, residual swing and sway that count as settled
    double settleWithin = 5.0;  // s, kStopAndSettle: settle time allowed
    // m/s, kStopAndSettle: the travel speed the trolley must reach (90 % of it) before the stop;
    // none: any run counts.
    std::optional<double> travelSpeed;
    std::optional<Window> trolley;      // m, kReach: required
    std::optional<Window> hoistLength;  // m
    std::optional<Window> skewDeg;      // degrees
    // s the goal must hold (the load settled after the stop, the crane on target) before the run
    // ends early; the run's length when never.
    double hold = 2.0;
};

struct ExerciseLimits {
    double time = 60.0;     // s, the length of the run
    double maxSwing = 1.0;  // m, the largest residual swing or sway without a penalty
};

// Points: start from `points`, less per second to the goal, per metre of the largest swing and per
// penalty; never below 0.
struct ExerciseScoring {
    double points = 100.0;
    double perSecond = 0.0;
    double perMetreSwing = 0.0;
    double perPenalty = 25.0;
};

// How fast the window runs the exercise: real time at a factor (0.25 to 4), or the window's
// clock pace (a tick every 10 ms, about 6x).
struct ExercisePace {
    bool clock = false;
    double factor = 1.0;
};

struct Exercise {
    std::string name;  // the file's name without folder and extension; the score's "exercise"
    std::string title;
    std::string instruction;
    std::int32_t level = 1;  // 1 (first steps) to 5 (hardest); the menu lists by it, then title
    ExerciseStart start;
    ExerciseGoal goal;
    ExerciseLimits limits;
    ExerciseScoring scoring;
    ExercisePace pace;
    // The world's viewpoint the window binds at the start, by its description; empty: the one in
    // use stays.
    std::string viewpoint;
};
