/*
 * Puts a whole main window under a test's control. The constructor resets the global parameters
 * and crane data before it builds the window, then publishes the window through theMainDialog. The
 * test shows it, stops its clock and drives it by direct timer calls. One site can be told at run
 * time to fail its node lookups.
 */
#include "window_fixture.h"

#include <QLineEdit>
#include <QTimer>

#include "params/crane_parameters.h"
#include "params/persisted_parameters.h"
#include "scene/vrml_interfaces.h"
#include "sim/crane_data.h"

namespace apptest {

// The reference counts are constants because the site's unique_ptr owns the control, so a Release
// never destroys it. m_failing refers to the site's own flag, which lets a test switch failure on
// and off after construction.
class FailingBrowserSite::Control : public vrml::IVrmlControl, public vrml::IVrmlExBrowser {
public:
    explicit Control(const bool& failing) : m_failing(failing) {}
    com::HRESULT QueryInterface(const com::IID& iid, void** out) override {
        if (iid == vrml::IID_IVrmlControl) {
            *out = static_cast<vrml::IVrmlControl*>(this);
            return com::S_OK;
        }
        *out = nullptr;
        return com::E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    com::HRESULT LoadWorld(com::BSTR) override { return com::S_OK; }
    com::HRESULT GetBrowser(vrml::IVrmlExBrowser** browser) override {
        *browser = this;
        return com::S_OK;
    }
    com::HRESULT LookUpNode(com::BSTR, vrml::IVrmlExNode** node) override {
        *node = nullptr;
        return m_failing ? com::E_FAIL : com::S_OK;
    }

private:
    const bool& m_failing;
};

FailingBrowserSite::FailingBrowserSite() : m_control(std::make_unique<Control>(failing)) {}
FailingBrowserSite::~FailingBrowserSite() = default;
com::IUnknown* FailingBrowserSite::GetControlUnknown() {
    return static_cast<vrml::IVrmlControl*>(m_control.get());
}

void LoadDefaultParameters() { theCraneParameters = DefaultCraneParameters(); }

WindowTest::WindowTest(vrml::IControlSite* site) {
    LoadDefaultParameters();
    theCraneData = CraneData{};
    vrml::IControlSite* chosen = site ? site : &standin;
    window = std::make_unique<CHarbexDlg>(joystick, [chosen](QWidget* parent) {
        return SceneControl{new QWidget(parent), chosen};
    });
    theMainDialog = window.get();
}

WindowTest::~WindowTest() {
    // theMainDialog still points at the window while its destructor runs and is cleared only
    // afterwards.
    window.reset();
    theMainDialog = nullptr;
}

void WindowTest::ShowStopped() {
    window->show();
    window->Clock()->stop();
}

void WindowTest::Ticks(int count) {
    for (int i = 0; i < count; ++i)
        window->OnTimer();
}

std::string WindowTest::Text(int controlId) const {
    return window->Field(controlId)->text().toStdString();
}

}  // namespace apptest
