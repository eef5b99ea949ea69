// The trace file: the header, then one CSV row of the crane state per tick (sim/trace_row.h).
#pragma once

#include <cstdint>

#include "output_file.h"
#include "sim/crane_state.h"

void WriteTraceHeader(OutputFile& out);
void WriteTraceRow(OutputFile& out, std::int64_t tick, double simTime, const CraneState& state);
