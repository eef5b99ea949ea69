// What the main window's parts (driving input, exercises, the side column) share with it without
// knowing the window's class: the control ids of its template (102) and the side column's width.
#pragma once

#include "sim/readouts.h"

struct MainWindowIds {
    enum ControlId {
        kExit = 1,
        kSimulationTime = kReadoutSimulationTime,
        kSceneControl = 1002,
        kLoadCgZ = 1003,
        kLoadMass = 1009,
        kHelp = 1012,
        kReset = 1017,
        kConfigure = 1018,
        kSkewSlider = 1021,
    };
    // Width of the column between the template's controls and the scene.
    static constexpr int kSideColumnWidth = 128;
};
