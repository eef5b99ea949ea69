// The five numeric read-outs of the main window, written at the end of every tick.
#pragma once

#include "sim/crane_state.h"

// Length, Trolley, Wagon, Swing and Skew, in this order, through theMainDialog when there is one.
void WriteReadouts(CraneState& state);
