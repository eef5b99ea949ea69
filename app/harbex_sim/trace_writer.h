// The trace file: the header, then one CSV row of the crane state per tick (sim/trace_row.h).
#pragma once

#include <cstdint>

#include "output_file.h"
#include "run/run_loop.h"

void WriteTraceHeader(OutputFile& out);

// Writes each tick's row (none before the model has a state) to the trace file.
class TraceWriter : public RunObserver {
public:
    explicit TraceWriter(OutputFile& out) : out_(out) {}
    void AfterTick(const TickReport& report) override;

private:
    OutputFile& out_;
};
