#include "trace_writer.h"

#include "sim/trace_row.h"

void WriteTraceHeader(OutputFile& out) {
    out.Write(kTraceHeader);
    out.Write("\n");
}

void WriteTraceRow(OutputFile& out, std::int64_t tick, double simTime, const CraneState& state) {
    out.Write(TraceCsvLine(TraceRowOf(tick, simTime, state)));
}
