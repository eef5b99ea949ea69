// The five numeric read-outs of the main window, written at the end of every tick.
#pragma once

#include "sim/crane_state.h"
#include "sim/readout_texts.h"
#include "sim/readouts.h"

// Length, Trolley, Wagon, Swing and Skew, in this order, to dialog; nowhere when it is null. The
// texts are kept in texts, and made again only for a value that changed.
void WriteReadouts(CraneState& state, IMainDialog* dialog, ReadoutTexts& texts);
// The same with texts made afresh.
void WriteReadouts(CraneState& state, IMainDialog* dialog);
