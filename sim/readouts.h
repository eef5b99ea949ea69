// How the simulation step reaches the main window's read-out fields.
#pragma once

#include <string>

#include "sim/application_crane.h"  // the process-wide main window, for the front ends

// Control ids of the main window's fields that the simulation step and the clock tick write.
enum ReadoutId {
    kReadoutSkew = 1001,
    kReadoutSwing = 1004,
    kReadoutWagon = 1005,
    kReadoutSimulationTime = 1006,
    kReadoutTrolley = 1007,
    kReadoutLength = 1008,
};

class IMainDialog {
public:
    // Sets the text of the edit field with this control id.
    virtual void SetFieldText(int controlId, const std::string& text) = 0;

protected:
    ~IMainDialog() = default;
};
