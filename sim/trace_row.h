// What one tick leaves for those who watch the crane (the trace file, plots): the values of the
// trace's columns, taken from the crane state after the tick, and their CSV form.
#pragma once

#include <cstdint>
#include <string>

struct CraneState;

struct TraceRow {
    std::int64_t tick = 0;  // 1-based
    double time = 0.0;      // simulated time after the tick
    double length = 0.0;    // mean cable length, (cableLengthB + cableLengthA) x 0.5
    double trolley = 0.0;
    double wagon = 0.0;
    double swing = 0.0;
    double skew = 0.0;  // angles(2)
    double loadX = 0.0;
    double loadY = 0.0;  // the sway
    double loadZ = 0.0;
    double phi = 0.0;
    double theta = 0.0;
    double wagonSpeed = 0.0;
    double wagonShift = 0.0;
    double hoistLength = 0.0;
    double simMass = 0.0;
    double cgZ = 0.0;
};

// The row of a tick; reads the state's matrices without detaching, leaving its storage as it is.
TraceRow TraceRowOf(std::int64_t tick, double simTime, const CraneState& state);

// The CSV header line (without its newline) and one row with every number in 17 significant
// digits, so that it reads back as the same double, ending in a newline.
extern const char* const kTraceHeader;
std::string TraceCsvLine(const TraceRow& row);
