// Cost of the scene link per clock tick: the three updates with their 10 node lookups,
// 15 eventIn lookups and 15 sends, against the stand-in browser (no callback); then each update
// on its own.
#include <benchmark/benchmark.h>

#include "bench/crane_pose.h"
#include "params/crane_parameters.h"
#include "params/persisted_parameters.h"
#include "scene/scene_manager.h"
#include "scene/standin_browser.h"

namespace {

// Each benchmark builds one before its loop, so that setting up the link is not timed. The manager
// is given the address of `world`, so `world` is declared first and destroyed last, and the
// destructor uninitialises the manager while both still exist.
struct Scene {
    standin::StandinBrowser world;
    CEAISampleManager manager;
    const CraneParameters cabling = DefaultCraneParameters();
    Scene() { manager.Initialize(&world, nullptr); }
    ~Scene() { manager.Uninitialize(); }
};

void BM_SceneUpdatesOneTick(benchmark::State& state) {
    Scene scene;
    const math::axis_angle orientation{0.0f, 0.0f, 1.0f, 0.01f};
    const math::matrixT loadPosition = bench::Column(10.0, 2.0, 19.16350625);
    const math::matrixT cgOffset = bench::Column(0.0, 0.0, 0.0);
    const math::matrixT loadPoints = bench::LoadPoints();
    float trolley = 10.0f;
    for (auto _ : state) {
        scene.manager.UpdateContainer(orientation, loadPosition, cgOffset);
        scene.manager.UpdateTrolley(trolley, 0.05f, 0.0f);
        scene.manager.UpdateCables(scene.cabling, trolley, 0.05f, loadPoints, 0.0f);
        // Neighbouring floats near 10 are about 9.5e-7 apart, so adding 1e-6 still changes the
        // position; a step of less than half that gap would be rounded away.
        trolley += 1e-6f;
    }
    // kIsRate divides the total by the measured time: 15 sends in a tick of 1000 ns would show as
    // 15 million per second.
    state.counters["sends"] = benchmark::Counter(static_cast<double>(scene.world.SendCount()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SceneUpdatesOneTick)->Unit(benchmark::kNanosecond);

// The arguments stay the same throughout, so each iteration repeats the same cable geometry for
// one trolley position.
void BM_UpdateCables(benchmark::State& state) {
    Scene scene;
    const math::matrixT loadPoints = bench::LoadPoints();
    for (auto _ : state)
        scene.manager.UpdateCables(scene.cabling, 10.0f, 0.05f, loadPoints, 0.0f);
}
BENCHMARK(BM_UpdateCables)->Unit(benchmark::kNanosecond);

// Five nodes of one field each: the lookups and sends with little arithmetic.
void BM_UpdateTrolley(benchmark::State& state) {
    Scene scene;
    float trolley = 10.0f;
    for (auto _ : state) {
        scene.manager.UpdateTrolley(trolley, 0.05f, 0.0f);
        trolley += 1e-6f;
    }
}
BENCHMARK(BM_UpdateTrolley)->Unit(benchmark::kNanosecond);

// The pose is built outside the loop, which leaves the matrix construction out of the measured
// time.
void BM_UpdateContainer(benchmark::State& state) {
    Scene scene;
    const math::axis_angle orientation{0.0f, 0.0f, 1.0f, 0.01f};
    const math::matrixT loadPosition = bench::Column(10.0, 2.0, 19.16350625);
    const math::matrixT cgOffset = bench::Column(0.0, 0.0, 0.0);
    for (auto _ : state)
        scene.manager.UpdateContainer(orientation, loadPosition, cgOffset);
}
BENCHMARK(BM_UpdateContainer)->Unit(benchmark::kNanosecond);

}  // namespace
