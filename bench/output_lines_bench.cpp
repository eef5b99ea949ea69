// Cost of harbex-sim's outputs per tick: one trace row (the tick and 16 numbers in 17 significant
// digits) and one tick's scene log (15 lines, 50 floats in 9 digits), written to /dev/null, so
// that the files' formatting and writing are measured without the model. As in a run, the load's
// and the cables' numbers change from tick to tick and the rest hold.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "output_file.h"
#include "params/crane_parameters.h"
#include "params/number_text.h"
#include "params/persisted_parameters.h"
#include "run/run_loop.h"
#include "scene_log.h"
#include "sim/crane_data.h"
#include "sim/trace_row.h"
#include "trace_writer.h"

namespace {

// A row of a busy run: lengths, small angles, a load of 20 t, an offset of the centre of gravity.
TraceRow BusyRow() {
    TraceRow row;
    row.tick = 41234;
    row.time = 2474.0399999999999;
    row.length = 24.356985122103446;
    row.trolley = 31.873012500000008;
    row.wagon = -0.12499999999999997;
    row.swing = -4.9482296904379552e-07;
    row.skew = 0.08711625705065433;
    row.loadX = 31.871986998712647;
    row.loadY = 1.9940576740248142;
    row.loadZ = 19.225376209602931;
    row.phi = -0.0001667844530985815;
    row.theta = -0.0009631921831844679;
    row.wagonSpeed = 0.0;
    row.wagonShift = 0.05;
    row.hoistLength = 25.0;
    row.simMass = 20001.0;
    row.cgZ = 0.45000000000000001;
    return row;
}

// The moving columns of `row` a little different at each of 64 ticks.
std::vector<TraceRow> MovingRows(const TraceRow& row) {
    std::vector<TraceRow> rows;
    for (int i = 0; i < 64; ++i) {
        TraceRow next = row;
        const double f = 1.0 + 1e-7 * i;
        next.tick += i;
        next.time += 0.06 * i;
        for (double* v : {&next.length, &next.swing, &next.skew, &next.loadX, &next.loadY,
                          &next.loadZ, &next.phi, &next.theta})
            *v *= f;
        rows.push_back(next);
    }
    return rows;
}

void BM_TraceRow(benchmark::State& state) {
    OutputFile out;
    out.Open("--trace", "/dev/null");
    TraceWriter writer(out);
    const std::vector<TraceRow> rows = MovingRows(BusyRow());
    const OperatorInput input;
    const std::string error;
    const CraneParameters params = DefaultCraneParameters();
    const CraneData data;
    std::size_t i = 0;
    for (auto _ : state) {
        const std::optional<TraceRow> row = rows[i++ % rows.size()];
        const TickReport report{
            row->tick, row->time, input, input, row, error, MotionWatch::Change::kNone,
            params,    data};
        writer.AfterTick(report);
    }
    out.Close();
}
BENCHMARK(BM_TraceRow)->Unit(benchmark::kNanosecond);

// The sends of one tick, as the scene log of a run writes them.
struct Send {
    const char* node;
    const char* field;
    float value[4];
    int count;
};
constexpr Send kTickSends[] = {
    {"Container", "translation", {9.99994469f, 1.96138012f, 19.7491951f}, 3},
    {"Container", "rotation", {-0.0762138218f, 0.0644513443f, -0.995006263f, 0.0138149783f}, 4},
    {"Master", "position", {10.0f, 0.0f, 100.0f}, 3},
    {"Chase", "position", {10.0f, -200.0f, 30.0f}, 3},
    {"Trolley", "translation", {10.0f, 0.0f, 0.0f}, 3},
    {"Wagon1", "translation", {0.0f, 0.0f, 0.0f}, 3},
    {"Wagon2", "translation", {-0.0f, 0.0f, 0.0f}, 3},
    {"Cable1", "scale", {24.3569851f, 24.3569851f, 24.3569851f}, 3},
    {"Cable1", "rotation", {1.98035479f, -0.216027647f, 0.0f, 0.0794280469f}, 4},
    {"Cable2", "scale", {24.3654499f, 24.3654499f, 24.3654499f}, 3},
    {"Cable2", "rotation", {2.07002854f, 0.28533113f, 0.0f, 0.0832961127f}, 4},
    {"Cable3", "scale", {24.3526459f, 24.3526459f, 24.3526459f}, 3},
    {"Cable3", "rotation", {1.83956242f, 0.213639393f, 0.0f, 0.0738412365f}, 4},
    {"Cable4", "scale", {24.3609314f, 24.3609314f, 24.3609314f}, 3},
    {"Cable4", "rotation", {1.94990551f, -0.285135895f, 0.0f, 0.0785582811f}, 4},
};

void BM_SceneLogTick(benchmark::State& state) {
    OutputFile out;
    out.Open("--scene-log", "/dev/null");
    SceneLog log(out);
    std::int64_t tick = 41234;
    Send sends[std::size(kTickSends)];
    std::copy(std::begin(kTickSends), std::end(kTickSends), sends);
    for (auto _ : state) {
        log.BeforeTick(++tick);
        // The container and the cables move (a scale's three factors stay equal); the rest hold.
        const float f = 1.0f + 1e-6f * static_cast<float>(tick % 64);
        for (std::size_t k = 0; k < std::size(sends); ++k) {
            const Send& send = kTickSends[k];
            const bool moving = send.node[0] == 'C' && send.node[1] != 'h';  // Container, Cable
            for (int i = 0; i < send.count; ++i)
                sends[k].value[i] = moving ? send.value[i] * f : send.value[i];
            log.Record(send.node, send.field, sends[k].value, send.count);
        }
    }
    out.Close();
}
BENCHMARK(BM_SceneLogTick)->Unit(benchmark::kNanosecond);

// One number of each kind, as the two files write them.
void BM_SignificantText(benchmark::State& state) {
    const double v = state.range(0) == 17 ? 24.356985122103446 : 24.3569851f;
    const int digits = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatSignificant(v, digits));
}
BENCHMARK(BM_SignificantText)->Arg(9)->Arg(17)->Unit(benchmark::kNanosecond);

}  // namespace
