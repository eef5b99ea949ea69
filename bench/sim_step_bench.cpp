// Cost of SimulationStep per clock tick (dt 0.02 s, three sub-steps) with all three controllers
// working and the operator hoisting, travelling and sweeping the slider; the read-outs go to a
// main window that drops them. Once with no scene connected, once with the stand-in browser; each
// for the stable model (argument 0) and the classic one (1). Then the parts of a tick on their
// own: one sub-step's cable forces and load dynamics, the motion watch's finiteness check, and the
// five read-outs with their texts kept (argument 0) or made afresh (1).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "params/crane_limits.h"
#include "params/persisted_parameters.h"
#include "scene/scene_manager.h"
#include "scene/standin_browser.h"
#include "sim/cable_forces.h"
#include "sim/clock_tick.h"
#include "sim/crane_data.h"
#include "sim/load_dynamics.h"
#include "sim/motion_watch.h"
#include "sim/readouts.h"
#include "sim/simulation_step.h"
#include "sim/write_readouts.h"

namespace {

class DroppingDialog : public IMainDialog {
public:
    void SetFieldText(int, const std::string& text) override {
        benchmark::DoNotOptimize(text.data());
    }
};

double Triangle(std::int64_t tick, std::int64_t period) {
    const std::int64_t half = period / 2;
    const std::int64_t phase = tick % period;
    const std::int64_t rise = phase < half ? phase : period - phase;
    return static_cast<double>(2 * rise - half) / static_cast<double>(half);
}

// The crane as start-up leaves it with default settings, the three controllers on while their
// buttons are released.
CraneParameters PrepareCrane(SimulationModel model) {
    CraneParameters p = DefaultCraneParameters();
    p.model = model;
    p.skew = 1;
    p.sway = 2;
    p.swing = 3;
    p.skewMode = p.swayMode = p.swingMode = 0;
    return p;
}

void RunTicks(benchmark::State& state, CEAISampleManager* scene) {
    const CraneParameters params =
        PrepareCrane(state.range(0) == 0 ? SimulationModel::kStable : SimulationModel::kClassic);
    CraneData data;
    DroppingDialog dialog;
    std::int64_t tick = 0;
    for (auto _ : state) {
        ++tick;
        // A fresh start now and then keeps the run in the crane's working range.
        if (tick % 100000 == 0) {
            data.stateInitialised = false;
        }
        const double length = data.state ? data.state->hoistLength : 25;
        const double trolley = data.state ? data.state->trolleyDrivePos : 10;
        const double hoistTarget = 25 + 15 * Triangle(tick, 4000);
        const double trolleyTarget = 40 * Triangle(tick + 1500, 6000);
        OperatorInput input;
        input.x = std::clamp((hoistTarget - length) * 0.05, -1.0, 1.0);
        input.y = -std::clamp((trolleyTarget - trolley) * 0.05, -1.0, 1.0);
        input.slider =
            static_cast<std::int32_t>(std::lround(kSkewSliderLimit * Triangle(tick, 2100)));
        const StepCommands c = StepCommandsFor(input);
        SimulationStep(params, data, scene, &dialog, kTickDt, kTickSubsteps, c.hoistCommand,
                       c.trolleyCommand, c.buttons, c.skewCommand);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SimulationStepWithoutScene(benchmark::State& state) { RunTicks(state, nullptr); }
BENCHMARK(BM_SimulationStepWithoutScene)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

void BM_SimulationStepWithStandinScene(benchmark::State& state) {
    standin::StandinBrowser world;
    CEAISampleManager scene;
    scene.Initialize(&world, nullptr);
    RunTicks(state, &scene);
    scene.Uninitialize();
}
BENCHMARK(BM_SimulationStepWithStandinScene)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// A crane after a second of moving commands: the load swings and skews, every cable stretched.
struct SwingingCrane {
    CraneParameters params = PrepareCrane(SimulationModel::kStable);
    CraneData data;
    SwingingCrane() {
        const std::int32_t buttons[4] = {0, 0, 0, 0};
        for (int tick = 0; tick < 17; ++tick) {
            SimulationStep(params, data, nullptr, nullptr, kTickDt, kTickSubsteps, 0.05f, 0.1f,
                           buttons, 0.1);
        }
    }
    CraneState& State() { return *data.state; }
};

// One sub-step's cables and load: geometry, stretch, forces and moment, then the rigid body; the
// pair keeps the load hanging, as in a tick.
void BM_CableForcesAndLoadDynamics(benchmark::State& state) {
    SwingingCrane crane;
    for (auto _ : state) {
        UpdateCableForces(crane.State(), crane.params, kTickDt);
        IntegrateLoad(crane.State(), kTickDt, crane.params.model);
        benchmark::DoNotOptimize(crane.State().loadPos.storage_id());
    }
}
BENCHMARK(BM_CableForcesAndLoadDynamics)->Unit(benchmark::kNanosecond);

void BM_CableForces(benchmark::State& state) {
    SwingingCrane crane;
    for (auto _ : state) {
        UpdateCableForces(crane.State(), crane.params, kTickDt);
        benchmark::DoNotOptimize(crane.State().moment.storage_id());
    }
}
BENCHMARK(BM_CableForces)->Unit(benchmark::kNanosecond);

// The motion watch's look at the state after a tick.
void BM_StateFiniteCheck(benchmark::State& state) {
    SwingingCrane crane;
    for (auto _ : state) {
        benchmark::DoNotOptimize(IsStateFinite(crane.State()));
    }
}
BENCHMARK(BM_StateFiniteCheck)->Unit(benchmark::kNanosecond);

// The read-outs of a swinging load whose swing and skew change every tick, the rest as they were.
void BM_WriteReadouts(benchmark::State& state) {
    SwingingCrane crane;
    DroppingDialog dialog;
    ReadoutTexts texts;
    const double swing = crane.State().swingAngle;
    std::int64_t tick = 0;
    for (auto _ : state) {
        ++tick;
        crane.State().swingAngle = swing + 1e-7 * static_cast<double>(tick % 1000);
        crane.State().angles(2, 0) = 1e-6 * static_cast<double>(tick % 777);
        if (state.range(0) == 0) {
            WriteReadouts(crane.State(), &dialog, texts);
        } else {
            WriteReadouts(crane.State(), &dialog);
        }
    }
}
BENCHMARK(BM_WriteReadouts)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
