// The VRML browser control as the scene link uses it: the control's main interface and the
// external authoring interfaces (browser, node, eventIn, eventOut, observer). Any component that
// offers these can stand in for the control.
#pragma once

#include "scene/com.h"

namespace vrml {

using com::BSTR;
using com::HRESULT;
using com::IID;

extern const IID IID_IVrmlControl;              // {0664672B-BCF3-11D0-9518-00C04FC2DD79}
extern const IID IID_IVrmlExBrowser;            // {B15B8B10-6C4D-11D1-A129-00AA00B9D61D}
extern const IID IID_IVrmlExNode;               // {7C93CBA1-6BB3-11D1-A127-00AA00B9D61D}
extern const IID IID_IVrmlExEventInSFVec3f;     // {7C93CBCA-6BB3-11D1-A127-00AA00B9D61D}
extern const IID IID_IVrmlExEventInSFRotation;  // {7C93CBC2-6BB3-11D1-A127-00AA00B9D61D}
extern const IID IID_IVrmlExEventOut;           // {7C93CBCC-6BB3-11D1-A127-00AA00B9D61D}
extern const IID IID_IVrmlExEventOutSFVec3f;    // {7C93CBF6-6BB3-11D1-A127-00AA00B9D61D}
extern const IID IID_IVrmlExEventOutObserver;   // {7C93CBCE-6BB3-11D1-A127-00AA00B9D61D}

// Event type code of an SFVec3f eventOut.
constexpr std::int32_t kEventTypeSFVec3f = 7;

class IVrmlExEventIn : public com::IUnknown {
public:
    // Sets the field: three floats for SFVec3f, four (axis x, y, z, angle) for SFRotation. The
    // pointer is not kept.
    virtual HRESULT SendValue(const float* value) = 0;

protected:
    ~IVrmlExEventIn() = default;
};

// The typed eventIns are the eventIn itself; their identifiers tell which one failed.
class IVrmlExEventInSFVec3f : public IVrmlExEventIn {
protected:
    ~IVrmlExEventInSFVec3f() = default;
};
class IVrmlExEventInSFRotation : public IVrmlExEventIn {
protected:
    ~IVrmlExEventInSFRotation() = default;
};

class IVrmlExEventOut : public com::IUnknown {
public:
    virtual HRESULT GetEventType(std::int32_t* type) = 0;

protected:
    ~IVrmlExEventOut() = default;
};

// An eventOut whose type code is 7 (SFVec3f).
class IVrmlExEventOutSFVec3f : public IVrmlExEventOut {
public:
    virtual HRESULT ReadValue(float* value) = 0;

protected:
    ~IVrmlExEventOutSFVec3f() = default;
};

class IVrmlExNode : public com::IUnknown {
public:
    // *eventIn receives an eventIn that the caller releases once, or null for no such field.
    virtual HRESULT LookUpEventIn(BSTR fieldName, IVrmlExEventIn** eventIn) = 0;

protected:
    ~IVrmlExNode() = default;
};

class IVrmlExBrowser : public com::IUnknown {
public:
    // *node receives a node that the caller releases once, or null for no such DEF name.
    virtual HRESULT LookUpNode(BSTR defName, IVrmlExNode** node) = 0;

protected:
    ~IVrmlExBrowser() = default;
};

class IVrmlExEventOutObserver : public com::IUnknown {
public:
    virtual HRESULT OnEventOut(IVrmlExEventOut* eventOut, double timeStamp, void* userData) = 0;

protected:
    ~IVrmlExEventOutObserver() = default;
};

// The control's main interface.
class IVrmlControl : public com::IUnknown {
public:
    virtual HRESULT LoadWorld(BSTR url) = 0;
    // *browser receives the external authoring browser (one reference for the caller).
    virtual HRESULT GetBrowser(IVrmlExBrowser** browser) = 0;

protected:
    ~IVrmlControl() = default;
};

// The window that hosts a control: hands out the control object's IUnknown without adding a
// reference, or null when it holds no control.
class IControlSite {
public:
    virtual com::IUnknown* GetControlUnknown() = 0;

protected:
    ~IControlSite() = default;
};

}  // namespace vrml
