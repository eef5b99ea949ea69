// A scene manager connected to a recording browser, and the crane poses the tests send.
#pragma once

#include <initializer_list>

#include "math/matrix.h"
#include "math/rotation.h"
#include "params/crane_parameters.h"
#include "recording_browser.h"
#include "scene/scene_manager.h"

namespace recording {

inline math::matrixT Columns(std::uint32_t rows,
                             std::initializer_list<std::initializer_list<double>> columns) {
    math::matrixT m(rows, static_cast<std::uint32_t>(columns.size()));
    std::uint32_t c = 0;
    for (const auto& column : columns) {
        std::uint32_t r = 0;
        for (double v : column)
            m(r++, c) = v;
        ++c;
    }
    return m;
}

// Lower cable ends of a load hanging level under the trolley at 0 with the default cabling.
inline math::matrixT RestingLoadPoints() {
    return Columns(
        3, {{-0.4, -2.675, 20.5}, {0.4, -2.775, 20.5}, {0.4, 2.775, 20.5}, {-0.4, 2.675, 20.5}});
}

// The cabling the worked examples use: wagon anchors 1.3 m apart along the travel, 5.78 m (cables
// 2 and 3) and 5.38 m (cables 1 and 4) across.
inline CraneParameters TestCabling() {
    CraneParameters p{};
    p.a12 = 1.3;
    p.a23 = 5.78;
    p.a14 = 5.38;
    return p;
}

// A manager that gives its browser back when it goes, so that a test leaks nothing (the
// process-wide manager never does).
class ReleasingManager : public CEAISampleManager {
public:
    ~ReleasingManager() override {
        if (m_browser)
            m_browser->Release();
    }
};

struct ConnectedScene {
    RecordingBrowser browser;
    RecordingControl control{&browser};
    RecordingSite site{&control};
    CEAISampleManager manager;
    CraneParameters cabling = TestCabling();
    long bstrsBefore = com::LiveBstrCount();

    ConnectedScene() {
        manager.Initialize(&site, nullptr);
        browser.ClearCalls();
    }
    ~ConnectedScene() { manager.Uninitialize(); }

    // The three updates of one simulation step, in the step's order.
    void Step(float trolleyPos = 0.0f, float wagonPos = 0.0f, float wagonShift = 0.0f) {
        Step(trolleyPos, wagonPos, wagonShift, RestingLoadPoints());
    }
    void Step(float trolleyPos, float wagonPos, float wagonShift, const math::matrixT& loadPoints) {
        const math::axis_angle orientation{0.0f, 0.0f, 1.0f, 0.25f};
        manager.UpdateContainer(orientation, Columns(3, {{1.0, 2.0, 19.0}}),
                                Columns(3, {{0.0, 0.0, 0.5}}));
        manager.UpdateTrolley(trolleyPos, wagonPos, wagonShift);
        manager.UpdateCables(cabling, trolleyPos, wagonPos, loadPoints, wagonShift);
    }
};

}  // namespace recording
