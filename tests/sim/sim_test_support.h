// Shared set-up of the crane model tests: default parameters, a freshly initialised state, a
// load hanging in balance, a main window that records the read-outs and a scene of one's own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "params/crane_limits.h"
#include "params/crane_parameters.h"
#include "params/persisted_parameters.h"
#include "scene/scene_manager.h"
#include "scene/standin_browser.h"
#include "sim/cable_forces.h"
#include "sim/clock_tick.h"
#include "sim/crane_data.h"
#include "sim/crane_state.h"
#include "sim/initialise_crane_state.h"
#include "sim/load_dynamics.h"
#include "sim/readouts.h"
#include "sim/skew_estimator.h"
#include "sim/wagon_drive.h"

namespace simtest {

constexpr double kDt = 0.02;
constexpr std::int32_t kSubsteps = 3;

// The main window's fields as the step writes them.
class RecordingDialog : public IMainDialog {
public:
    void SetFieldText(int controlId, const std::string& text) override {
        fields[controlId] = text;
        writes.emplace_back(controlId, text);
    }
    std::map<int, std::string> fields;
    std::vector<std::pair<int, std::string>> writes;
};

// A scene manager of its own, connected to a stand-in browser that keeps the last value sent to
// each field; it gives its browser back when it goes.
class StandinScene : public CEAISampleManager {
public:
    StandinScene() { Initialize(&m_world, nullptr); }
    ~StandinScene() override {
        if (m_browser) {
            m_browser->Release();
        }
        Uninitialize();
    }
    StandinScene(const StandinScene&) = delete;
    StandinScene& operator=(const StandinScene&) = delete;

    std::vector<float> Field(const char* node, const char* field) const {
        return m_world.FieldValue(node, field);
    }
    long Sends() const { return m_world.SendCount(); }

private:
    standin::StandinBrowser m_world;
};

// The parameter set as start-up leaves it with an empty store and the main window's load fields.
inline CraneParameters DefaultParameters() { return DefaultCraneParameters(); }

// p with its upper anchors straight above the lower attachments: a centred, unturned load hangs
// on four vertical cables.
inline CraneParameters VerticalLayout(CraneParameters p = DefaultParameters()) {
    p.a12 = p.c12;
    p.a23 = p.c23;
    p.a14 = p.c14;
    return p;
}

// Centres the load under the trolley, unturned, and gives it the mass its cables carry there (the
// geometry evaluated twice, so that the stretch rate is zero): on a vertical layout it then hangs
// in balance.
inline void BalanceHangingLoad(CraneState& state, const CraneParameters& params) {
    for (std::uint32_t i = 0; i < 3; ++i) {
        state.angles(i, 0) = 0;
    }
    state.loadPos(1, 0) = 0;
    UpdateCableForces(state, params, kDt);
    UpdateCableForces(state, params, kDt);
    state.simMass = state.totalForce(2, 0) / kGravity;
}

// A crane state initialised with the given parameters.
struct InitialisedCrane {
    explicit InitialisedCrane(CraneParameters p = DefaultParameters()) : params(p) {
        InitialiseCraneState(state, estimator, params);
    }
    CraneParameters params;
    CraneState state;
    SkewEstimator estimator;
};

inline double ToRadians(int degrees) { return degrees / 180.0 * 3.14159265358979; }

}  // namespace simtest

namespace simtest {

// A triangle wave from -1 to 1 with the given period in ticks, exact in double.
inline double Triangle(std::int64_t tick, std::int64_t period) {
    const std::int64_t half = period / 2;
    const std::int64_t phase = tick % period;
    const std::int64_t rise = phase < half ? phase : period - phase;
    return static_cast<double>(2 * rise - half) / static_cast<double>(half);
}

// A busy operator: hoisting and travelling to and fro, sweeping the slider over its range and
// working the skew and sway buttons (with the controllers of UseAllControllers).
inline StepCommands BusyOperator(std::int64_t tick) {
    StepCommands c;
    c.hoistCommand = static_cast<float>(Triangle(tick, 400) * 0.3 / 6);
    c.trolleyCommand = static_cast<float>(Triangle(tick + 150, 600) * 0.5 / 3);
    c.buttons[0] = static_cast<std::int32_t>((tick / 250) % 2);
    c.buttons[1] = static_cast<std::int32_t>((tick / 333) % 2);
    c.buttons[2] = 0;
    c.buttons[3] = static_cast<std::int32_t>((tick / 777) % 2);
    const int degrees =
        static_cast<int>((tick / 50) % (2 * kSkewSliderLimit + 1)) - kSkewSliderLimit;
    c.skewCommand = ToRadians(degrees);
    return c;
}

// Skew on button 1 while held, sway on button 2 while released, swing on button 3 while released.
inline void UseAllControllers(CraneParameters& p) {
    p.skew = 1;
    p.skewMode = 1;
    p.sway = 2;
    p.swayMode = 0;
    p.swing = 3;
    p.swingMode = 0;
}

}  // namespace simtest
