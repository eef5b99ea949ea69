// Cost of the scene link per clock tick: the three updates with their 10 node lookups,
// 15 eventIn lookups and 15 sends, against the stand-in browser (no callback).
#include <benchmark/benchmark.h>

#include "params/crane_parameters.h"
#include "scene/scene_manager.h"
#include "scene/standin_browser.h"

namespace {

math::matrixT Column(double x, double y, double z)
{
    math::matrixT m(3, 1);
    m(0, 0) = x;
    m(1, 0) = y;
    m(2, 0) = z;
    return m;
}

math::matrixT LoadPoints()
{
    const double points[4][3] = {{9.6, -2.675, 20.5}, {10.4, -2.775, 20.5}, {10.4, 2.775, 20.5},
                                 {9.6, 2.675, 20.5}};
    math::matrixT m(3, 4);
    for (std::uint32_t c = 0; c < 4; ++c)
        for (std::uint32_t r = 0; r < 3; ++r)
            m(r, c) = points[c][r];
    return m;
}

struct Scene {
    standin::StandinBrowser world;
    CEAISampleManager manager;
    Scene() { manager.Initialize(&world, nullptr); }
    ~Scene() { manager.Uninitialize(); }
};

void BM_SceneUpdatesOneTick(benchmark::State& state)
{
    Scene scene;
    const math::axis_angle orientation{0.0f, 0.0f, 1.0f, 0.01f};
    const math::matrixT loadPosition = Column(10.0, 2.0, 19.16350625);
    const math::matrixT cgOffset = Column(0.0, 0.0, 0.0);
    const math::matrixT loadPoints = LoadPoints();
    float trolley = 10.0f;
    for (auto _ : state) {
        scene.manager.UpdateContainer(orientation, loadPosition, cgOffset);
        scene.manager.UpdateTrolley(trolley, 0.05f, 0.0f);
        scene.manager.UpdateCables(trolley, 0.05f, loadPoints, 0.0f);
        trolley += 1e-6f;
    }
    state.counters["sends"] = benchmark::Counter(
        static_cast<double>(scene.world.SendCount()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SceneUpdatesOneTick)->Unit(benchmark::kNanosecond);

void BM_UpdateCables(benchmark::State& state)
{
    Scene scene;
    const math::matrixT loadPoints = LoadPoints();
    for (auto _ : state)
        scene.manager.UpdateCables(10.0f, 0.05f, loadPoints, 0.0f);
}
BENCHMARK(BM_UpdateCables)->Unit(benchmark::kNanosecond);

}  // namespace
