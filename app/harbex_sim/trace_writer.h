// The trace: one CSV row of the crane state per tick, every number in 17 significant digits so
// that it reads back as the same double.
#pragma once

#include <cstdint>

#include "output_file.h"
#include "sim/crane_state.h"

extern const char* const kTraceHeader;

void WriteTraceHeader(OutputFile& out);
void WriteTraceRow(OutputFile& out, std::int64_t tick, double simTime, const CraneState& state);
