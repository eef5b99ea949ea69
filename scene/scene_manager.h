// The connection to the VRML browser control and the per-step updates of the crane's scene nodes.
#pragma once

#include <cstdint>

#include "math/matrix.h"
#include "math/rotation.h"
#include "scene/vrml_interfaces.h"

struct CraneParameters;

// The event-out observer; nothing registers it, but it is ready to be.
class CVrmlExEventOutObserverBase : public vrml::IVrmlExEventOutObserver {
public:
    virtual ~CVrmlExEventOutObserverBase() = default;
};

class CEAISampleObject : public CVrmlExEventOutObserverBase {
public:
    com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    com::HRESULT OnEventOut(vrml::IVrmlExEventOut* eventOut, double timeStamp,
                            void* userData) override;
    std::int32_t RefCount() const { return m_refCount; }

private:
    std::int32_t m_refCount = 0;
};

// One connection to a browser control.
class CVrmlExBrowserBase {
public:
    virtual ~CVrmlExBrowserBase() = default;
    // Connects to the control in controlWindow and loads worldUrl (when not null).
    virtual bool Initialize(vrml::IControlSite* controlWindow, const char* worldUrl);
    // Ends the calling thread's COM use.
    virtual bool Uninitialize();

    bool IsConnected() const { return m_browser != nullptr; }

protected:
    vrml::IVrmlExBrowser* m_browser = nullptr;
    vrml::IVrmlControl* m_control = nullptr;
};

// The manager of the crane world.
class CEAISampleManager : public CVrmlExBrowserBase {
public:
    ~CEAISampleManager() override = default;

    void UpdateContainer(const math::axis_angle& orientation, math::matrixT loadPosition,
                         math::matrixT cgOffset);
    void UpdateTrolley(float trolleyPos, float wagonPos, float wagonShift);
    // The cables hang from the wagons' anchors as cabling's upper distances place them.
    void UpdateCables(const CraneParameters& cabling, float trolleyPos, float wagonPos,
                      math::matrixT loadPoints, float wagonShift);

    CEAISampleObject& Observer() { return m_observer; }

private:
    CEAISampleObject m_observer;
};

extern CEAISampleManager theSceneManager;
