#include "trace_writer.h"

#include <charconv>

void WriteTraceHeader(OutputFile& out) {
    out.Write(kTraceHeader);
    out.Write("\n");
}

char* WriteTraceLine(char* out, const TraceRow& row) {
    // The columns in TraceCsvLine's order.
    const double values[] = {
        row.time,       row.length,      row.trolley, row.wagon, row.swing, row.skew,
        row.loadX,      row.loadY,       row.loadZ,   row.phi,   row.theta, row.wagonSpeed,
        row.wagonShift, row.hoistLength, row.simMass, row.cgZ,
    };
    out = std::to_chars(out, out + 24, row.tick).ptr;
    for (double v : values) {
        *out++ = ',';
        out = WriteSignificant(out, v, 17);
    }
    *out++ = '\n';
    return out;
}

void TraceWriter::AfterTick(const TickReport& report) {
    if (report.row)
        out_.Advance(WriteTraceLine(out_.Reserve(kTraceLineRoom), *report.row));
}
