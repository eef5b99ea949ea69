#include "trace_writer.h"

#include <string>

#include "params/number_text.h"

const char* const kTraceHeader =
    "tick,time,length,trolley,wagon,swing,skew,loadX,loadY,loadZ,phi,theta,wagonSpeed,"
    "wagonShift,hoistLength,simMass,cgZ";

namespace {

// Reads an element through a copy, leaving the state's own storage as it is.
double Element(const math::matrixT& m, std::uint32_t row)
{
    math::matrixT copy = m;
    return copy(row, 0);
}

}  // namespace

void WriteTraceHeader(OutputFile& out)
{
    out.Write(kTraceHeader);
    out.Write("\n");
}

void WriteTraceRow(OutputFile& out, std::int64_t tick, double simTime, const CraneState& state)
{
    const double values[] = {
        simTime,
        (state.cableLengthB + state.cableLengthA) * 0.5,
        state.trolleyPos,
        state.wagonPos,
        state.swingAngle,
        Element(state.angles, 2),
        Element(state.loadPos, 0),
        Element(state.loadPos, 1),
        Element(state.loadPos, 2),
        Element(state.angles, 0),
        Element(state.angles, 1),
        state.wagonSpeed,
        state.wagonShift,
        state.hoistLength,
        state.simMass,
        Element(state.cgOffset, 2),
    };
    std::string row = std::to_string(tick);
    for (double v : values) {
        row += ',';
        row += FormatSignificant(v, 17);
    }
    row += '\n';
    out.Write(row);
}
