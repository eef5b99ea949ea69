/*
 * Copies the watched values out of the crane state into a plain row and turns such a row into a
 * line of CSV. The row holds its own numbers, so later ticks do not alter it.
 */
#include "sim/trace_row.h"

#include "params/number_text.h"
#include "sim/crane_state.h"

// Only position ties these names to the numbers: tick first, then the sixteen entries of the
// values array in TraceCsvLine. A new column has to go into the same place in both.
const char* const kTraceHeader =
    "tick,time,length,trolley,wagon,swing,skew,loadX,loadY,loadZ,phi,theta,wagonSpeed,"
    "wagonShift,hoistLength,simMass,cgZ";

namespace {

// Reads an element without detaching, leaving the state's own storage as it is.
double Element(const math::matrixT& m, std::uint32_t row) { return m.at(row, 0); }

}  // namespace

TraceRow TraceRowOf(std::int64_t tick, double simTime, const CraneState& state) {
    TraceRow row;
    row.tick = tick;
    row.time = simTime;
    row.length = (state.cableLengthB + state.cableLengthA) * 0.5;
    row.trolley = state.trolleyPos;
    row.wagon = state.wagonPos;
    // SimulationStep refreshes this angle after its last sub-step, so a row taken after the call
    // has the tick's own swing.
    row.swing = state.swingAngle;
    row.skew = Element(state.angles, 2);
    row.loadX = Element(state.loadPos, 0);
    row.loadY = Element(state.loadPos, 1);
    row.loadZ = Element(state.loadPos, 2);
    row.phi = Element(state.angles, 0);
    row.theta = Element(state.angles, 1);
    row.wagonSpeed = state.wagonSpeed;
    row.wagonShift = state.wagonShift;
    row.hoistLength = state.hoistLength;
    row.simMass = state.simMass;
    row.cgZ = Element(state.cgOffset, 2);
    return row;
}

std::string TraceCsvLine(const TraceRow& row) {
    const double values[] = {
        row.time,       row.length,      row.trolley, row.wagon, row.swing, row.skew,
        row.loadX,      row.loadY,       row.loadZ,   row.phi,   row.theta, row.wagonSpeed,
        row.wagonShift, row.hoistLength, row.simMass, row.cgZ,
    };
    // The tick is an integer and is written apart from the doubles; each later value brings its
    // own leading comma, so the line has none at its end.
    std::string line = std::to_string(row.tick);
    for (double v : values) {
        line += ',';
        line += FormatSignificant(v, 17);
    }
    line += '\n';
    return line;
}
