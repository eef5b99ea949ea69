// The 3-D view's cost per clock tick: drawing one frame of the crane world at 1280 x 800 with the
// widget's renderer, and the scene manager's 15 sends into the widget's world; both also with
// the poses blended between ticks, as at real time.
// Needs a display: xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/frame_draw_bench
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "bench/crane_pose.h"
#include "params/crane_parameters.h"
#include "params/persisted_parameters.h"
#include "scene/browser/vrml_browser_widget.h"
#include "scene/scene_manager.h"

namespace {

// The widget with its drawing reachable, so that a frame is timed without a read-back.
class BenchWidget : public VrmlBrowserWidget {
public:
    using VrmlBrowserWidget::paintGL;
};

BenchWidget* theView = nullptr;

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void DrawFrame(benchmark::State& state, int viewpoint) {
    theView->BindViewpoint(viewpoint);
    theView->makeCurrent();
    QOpenGLFunctions* gl = theView->context()->functions();
    float trolley = 10.0f;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        // A moving trolley, as while the simulation runs: the camera follows it.
        theSceneManager.UpdateTrolley(trolley, 0.0f, 0.0f);
        theView->paintGL();
        gl->glFinish();
        trolley += 0.01f;
    }
    // The CPU column is this thread's alone; llvmpipe rasterises on threads of its own.
    state.counters["process_cpu_ms"] = benchmark::Counter(1e3 * (ProcessCpuSeconds() - cpuBefore),
                                                          benchmark::Counter::kAvgIterations);
    theView->doneCurrent();
}

void BM_DrawFrameTopView(benchmark::State& state) { DrawFrame(state, 0); }
void BM_DrawFrameSideView(benchmark::State& state) { DrawFrame(state, 1); }

// One tick's sends with the view blending poses between ticks (at real time): the values wait
// in the blend, and each frame sets the fields it draws.
void BM_SendsOneTickBlended(benchmark::State& state);

void BM_SendsOneTick(benchmark::State& state) {
    const math::axis_angle orientation{0.0f, 0.0f, 1.0f, 0.0872665f};
    const math::matrixT loadPosition = bench::Column(10.0, 2.0, 19.16350625);
    const math::matrixT cgOffset = bench::Column(0.0, 0.0, 0.5);
    const math::matrixT loadPoints = bench::LoadPoints();
    const CraneParameters cabling = DefaultCraneParameters();
    float trolley = 10.0f;
    for (auto _ : state) {
        theSceneManager.UpdateContainer(orientation, loadPosition, cgOffset);
        theSceneManager.UpdateTrolley(trolley, 0.05f, 0.0f);
        theSceneManager.UpdateCables(cabling, trolley, 0.05f, loadPoints, 0.0f);
        trolley += 1e-6f;
    }
    // The redraws the sends asked for are not part of the sends.
    QApplication::processEvents();
}

void BM_SendsOneTickBlended(benchmark::State& state) {
    theView->SetTickDuration(0.06);
    BM_SendsOneTick(state);
    theView->SetTickDuration(0.0);
}

// A frame half-way between two ticks: the blend sets each moving field, then the frame is drawn.
void BM_DrawFrameBlendedTopView(benchmark::State& state) {
    theView->SetTickDuration(3600.0);  // every frame finds the poses on their way
    DrawFrame(state, 0);
    theView->SetTickDuration(0.0);
}

BENCHMARK(BM_DrawFrameTopView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrameBlendedTopView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrameSideView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendsOneTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SendsOneTickBlended)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    VrmlBrowserWidget::PrepareSurfaceFormat();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    BenchWidget view;
    view.resize(1280, 800);
    view.show();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QApplication::processEvents();
    // Another world to compare with: HARBEX_BENCH_WORLD=FILE.
    const char* const other = std::getenv("HARBEX_BENCH_WORLD");
    if (!theSceneManager.Initialize(&view, other && *other ? other : HARBEX_WORLD_FILE)) {
        std::fprintf(stderr, "%s\n", qPrintable(view.FailureText()));
        return 1;
    }
    theView = &view;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
