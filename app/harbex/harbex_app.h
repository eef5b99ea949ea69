// The application object: start-up fixes where the settings live, loads the crane parameters and
// runs the main window modally.
#pragma once

#include "run_files.h"

class CHarbexApp {
public:
    // Runs the whole session; returns false, as there is no further message loop to run.
    bool InitInstance();

    // The files the command line asked for (a recording to play, a recording and a trace to
    // write), handed to the main window when it exists.
    RunFiles m_runFiles;
};

extern CHarbexApp theApp;
