// The application object: start-up fixes where the settings live, loads the crane parameters and
// runs the main window modally.
#pragma once

class CHarbexApp {
public:
    // Runs the whole session; returns false, as there is no further message loop to run.
    bool InitInstance();
};

extern CHarbexApp theApp;
