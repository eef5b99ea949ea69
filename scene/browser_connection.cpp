// Connecting the scene manager to the browser control in the main window.
#include "scene/scene_manager.h"

CEAISampleManager theSceneManager;

bool CVrmlExBrowserBase::Initialize(vrml::IControlSite* controlWindow, const char* worldUrl) {
    if (!controlWindow)
        return false;

    // S_FALSE (already initialised on this thread) counts as one more initialisation too.
    if (com::Failed(com::CoInitialize()))
        return false;

    com::IUnknown* control = controlWindow->GetControlUnknown();  // no reference added
    if (!control) {
        com::CoUninitialize();
        return false;
    }

    void* mainInterface = nullptr;
    const com::HRESULT queried = control->QueryInterface(vrml::IID_IVrmlControl, &mainInterface);
    m_control = com::Succeeded(queried) ? static_cast<vrml::IVrmlControl*>(mainInterface) : nullptr;
    if (!m_control) {
        // The query added no reference, so none is given back: releasing here would drop the
        // control site's own reference and free the control under it.
        com::CoUninitialize();
        return false;
    }
    // Gives back the reference the query added; the control site keeps the control alive.
    control->Release();

    if (worldUrl) {
        com::BSTR url = com::SysAllocString(worldUrl);
        if (!url) {
            com::CoUninitialize();
            return false;
        }
        const com::HRESULT loaded = m_control->LoadWorld(url);
        if (com::Failed(loaded)) {
            com::CoUninitialize();
            com::SysFreeString(url);
            return false;
        }
        com::SysFreeString(url);
    }

    vrml::IVrmlExBrowser* browser = nullptr;
    const com::HRESULT fetched = m_control->GetBrowser(&browser);
    if (com::Failed(fetched) || !browser) {
        // A failing call hands out nothing; the manager stays unconnected.
        m_browser = nullptr;
        com::CoUninitialize();
        return false;
    }
    m_browser = browser;
    return true;
}

bool CVrmlExBrowserBase::Uninitialize() {
    com::CoUninitialize();
    return true;
}
