// A main window with a fake joystick and a scene control of the test's choosing, on default
// crane parameters and the crane as at process start.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "input/joystick_device.h"
#include "scene/standin_browser.h"
#include "window/harbex_dlg.h"

namespace apptest {

// A stick whose raw sample the test sets; it can stop answering.
class FakeJoystickDevice : public JoystickDevice {
public:
    std::uint32_t Read(std::uint32_t number, JoystickSample& out) override {
        ++reads;
        if (!working || number != 0)
            return kJoystickInvalidNumber;
        out = sample;
        return kJoystickOk;
    }

    JoystickSample sample{32768, 32768, 32768, 0};
    bool working = true;
    int reads = 0;
};

// A browser control that knows no nodes, or fails every node lookup while `failing` is set.
class FailingBrowserSite : public vrml::IControlSite {
public:
    FailingBrowserSite();
    ~FailingBrowserSite();
    com::IUnknown* GetControlUnknown() override;
    bool failing = false;

private:
    class Control;
    std::unique_ptr<Control> m_control;
};

// Parameters as on a first run, with the Mass and CG_Z fields' values of a new window.
void LoadDefaultParameters();

class WindowTest {
public:
    // A window on the stand-in browser (site == nullptr) or on the given site.
    explicit WindowTest(vrml::IControlSite* site = nullptr);
    ~WindowTest();

    // Shows the window, which initialises it, then stops its clock so the test ticks by hand.
    void ShowStopped();
    void Ticks(int count);
    std::string Text(int controlId) const;

    FakeJoystickDevice joystick;
    standin::StandinBrowser standin;
    std::unique_ptr<CHarbexDlg> window;
};

}  // namespace apptest
