// The application object: start-up fixes where the settings live, loads the crane parameters and
// runs the main window modally.
#pragma once

#include "window/run_files.h"
#include "window/window_options.h"

class CHarbexApp {
public:
    // Runs the whole session; returns false, as there is no further message loop to run.
    bool InitInstance();

    // What the command line asked for this run, and the files it names (a recording to play, a
    // recording and a trace to write), handed to the main window when it exists.
    WindowOptions m_options;
    RunFiles m_runFiles;
};

extern CHarbexApp theApp;
