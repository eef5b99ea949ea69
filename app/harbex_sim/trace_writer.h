// The trace file: the header, then one CSV row of the crane state per tick (sim/trace_row.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "output_file.h"
#include "params/number_text.h"
#include "params/repeated_number_text.h"
#include "run/run_loop.h"
#include "sim/trace_row.h"

void WriteTraceHeader(OutputFile& out);

// The most characters of one row: the tick, sixteen numbers with their commas, the newline.
constexpr std::size_t kTraceLineRoom = 24 + 16 * (1 + kSignificantTextRoom) + 1;

// Writes each tick's row (none before the model has a state) to the trace file.
class TraceWriter : public RunObserver {
public:
    explicit TraceWriter(OutputFile& out) : out_(out) {}
    void AfterTick(const TickReport& report) override;

    // TraceCsvLine(row), the same text, written at `out` without a string; returns its end.
    char* WriteLine(char* out, const TraceRow& row);

private:
    OutputFile& out_;
    // Most columns hold from row to row (the rope length, the mass, a parked wagon).
    RepeatedNumberText columns_[16];
};
