// The five numeric read-outs of the main window, written at the end of every tick.
#pragma once

#include "sim/crane_state.h"
#include "sim/readouts.h"

// Length, Trolley, Wagon, Swing and Skew, in this order, to dialog; nowhere when it is null.
void WriteReadouts(CraneState& state, IMainDialog* dialog);
