// Whether an operator's input drives the crane: what ends the first-run hint and starts an
// exercise's clock.
#pragma once

#include "sim/operator_input.h"

// A stick this far from its rest is driving (a joystick at rest reads a little off centre).
constexpr double kStickMoved = 0.1;

// The stick moved or a button pressed; the skew slider is the caller's to compare.
bool DrivesCrane(const OperatorInput& input);
