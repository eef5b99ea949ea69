// The plots panel per tick (a row comes in) and per frame (the six charts redrawn from the rows
// of the window and painted), with the window full: 60 s of simulated time, 1000 rows.
#include <cmath>
#include <cstdint>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "plots/plot_panel.h"
#include "sim/trace_row.h"

namespace {

CPlotPanel* thePanel = nullptr;
std::int64_t theTick = 0;

TraceRow RowOf(std::int64_t tick) {
    TraceRow row;
    row.tick = tick;
    row.time = static_cast<double>(tick) * 0.06;
    const double t = row.time;
    row.swing = 0.02 * std::sin(t * 0.6);
    row.loadY = 0.5 * std::sin(t * 0.4);
    row.skew = 0.05 * std::cos(t * 0.3);
    row.wagon = 0.1 * std::sin(t * 0.9);
    row.trolley = 10 + t * 0.1;
    row.length = 25 + std::sin(t * 0.05);
    return row;
}

void Fill() {
    for (int i = 0; i < 1000; ++i)
        thePanel->AddRow(RowOf(++theTick));
}

void BM_RowPerTick(benchmark::State& state) {
    for (auto _ : state)
        thePanel->AddRow(RowOf(++theTick));
}
BENCHMARK(BM_RowPerTick);

// The series and axes of one frame, without painting.
void BM_RedrawSeries(benchmark::State& state) {
    Fill();
    for (auto _ : state) {
        thePanel->AddRow(RowOf(++theTick));
        thePanel->Redraw();
    }
}
BENCHMARK(BM_RedrawSeries)->Unit(benchmark::kMicrosecond);

// A whole frame: the new series and the panel painted into an image of its size.
void BM_RedrawAndPaint(benchmark::State& state) {
    Fill();
    QImage image(thePanel->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        thePanel->AddRow(RowOf(++theTick));
        thePanel->Redraw();
        QPainter painter(&image);
        thePanel->render(&painter);
    }
}
BENCHMARK(BM_RedrawAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CPlotPanel panel;
    panel.resize(1140, 420);
    panel.show();
    thePanel = &panel;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
