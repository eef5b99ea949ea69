#include "trace_writer.h"

#include "sim/trace_row.h"

void WriteTraceHeader(OutputFile& out) {
    out.Write(kTraceHeader);
    out.Write("\n");
}

void TraceWriter::AfterTick(const TickReport& report) {
    if (report.row)
        out_.Write(TraceCsvLine(*report.row));
}
