// The event-out observer: part of the scene manager, so a count of zero never frees it.
#include "scene/scene_manager.h"

using com::HRESULT;

HRESULT CEAISampleObject::QueryInterface(const com::IID& iid, void** out) {
    if (!out)
        return com::E_FAIL;
    if (iid == vrml::IID_IVrmlExEventOutObserver) {
        *out = static_cast<vrml::IVrmlExEventOutObserver*>(this);
        AddRef();
        return com::S_OK;
    }
    // The generic failure, not E_NOINTERFACE, for every other interface (IUnknown too).
    *out = nullptr;
    return com::E_FAIL;
}

std::uint32_t CEAISampleObject::AddRef() {
    ++m_refCount;
    return static_cast<std::uint32_t>(m_refCount);
}

std::uint32_t CEAISampleObject::Release() {
    --m_refCount;
    return static_cast<std::uint32_t>(m_refCount);
}

HRESULT CEAISampleObject::OnEventOut(vrml::IVrmlExEventOut* eventOut, double, void*) {
    if (!eventOut)
        return com::S_OK;
    std::int32_t type = 0;
    com::CheckResult(eventOut->GetEventType(&type), vrml::IID_IVrmlExEventOut);
    if (type == vrml::kEventTypeSFVec3f) {
        // The eventOut of that type is used as the typed one directly; its value is not kept.
        float value[3] = {0.0f, 0.0f, 0.0f};
        // An eventOut that reports the type without offering the typed interface is not read.
        if (auto* typed = dynamic_cast<vrml::IVrmlExEventOutSFVec3f*>(eventOut))
            com::CheckResult(typed->ReadValue(value), vrml::IID_IVrmlExEventOutSFVec3f);
    }
    return com::S_OK;
}
