/*
 * Formats each tick's row directly in the output's own buffer: room for the longest row is
 * reserved, the text is written there, and the output advances only by the length used.
 */
#include "trace_writer.h"

#include <charconv>
#include <iterator>

void WriteTraceHeader(OutputFile& out) {
    out.Write(kTraceHeader);
    out.Write("\n");
}

char* TraceWriter::WriteLine(char* out, const TraceRow& row) {
    // The columns in TraceCsvLine's order.
    const double values[] = {
        row.time,       row.length,      row.trolley, row.wagon, row.swing, row.skew,
        row.loadX,      row.loadY,       row.loadZ,   row.phi,   row.theta, row.wagonSpeed,
        row.wagonShift, row.hoistLength, row.simMass, row.cgZ,
    };
    // The limit of 24 is the tick's share of kTraceLineRoom.
    out = std::to_chars(out, out + 24, row.tick).ptr;
    for (std::size_t i = 0; i < std::size(values); ++i) {
        *out++ = ',';
        out = columns_[i].Write(out, values[i], 17);
    }
    *out++ = '\n';
    return out;
}

void TraceWriter::AfterTick(const TickReport& report) {
    if (report.row)
        out_.Advance(WriteLine(out_.Reserve(kTraceLineRoom), *report.row));
}
