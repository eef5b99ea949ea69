// The application object: start-up fixes where the settings live, loads the crane parameters and
// runs the main window modally.
#pragma once

#include "window_options.h"

class CHarbexApp {
public:
    // Runs the whole session; returns false, as there is no further message loop to run.
    bool InitInstance();

    // What the command line asked for this run.
    WindowOptions m_options;
};

extern CHarbexApp theApp;
