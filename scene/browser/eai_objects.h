// The control object and the external authoring objects that the browser widget hands out: the
// browser, its nodes, their eventIns and eventOuts. They drive Coin fields of the world that is
// shown; the widget only decides when a world is there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "scene/vrml_interfaces.h"

class SoField;
class SoNode;
class SoSFVec3f;

namespace vrmlview {

class PoseBlend;

// What the objects share with the widget. It outlives the widget when a caller keeps the browser:
// the widget clears it when it goes, and the objects then find no nodes and schedule no redraws.
struct WorldLink {
    SoNode* root = nullptr;         // the world read from the file (referenced), or null
    std::function<void()> changed;  // schedules one redraw; empty once the widget is gone
    PoseBlend* blend = nullptr;     // the widget's, while it is there

    ~WorldLink();
    void SetRoot(SoNode* newRoot);
    // The first node of the world with this DEF name, or null. Lookups are remembered for the
    // world shown: the scene link asks for the same ten names every tick.
    SoNode* FindNode(const std::string& defName);

private:
    std::unordered_map<std::string, SoNode*> m_found;  // referenced, or null for no such node
};

// Objects of this file that are alive, so that tests see every reference given back.
long LiveEaiObjects();
void CountLiveObject(long delta);

// An object of this file: reference counted, and counted among the live ones while it exists.
template <class Interface>
class EaiObject : public com::RefCounted<Interface> {
protected:
    EaiObject() { CountLiveObject(1); }
    ~EaiObject() override { CountLiveObject(-1); }
};

// The external authoring browser over the world of a WorldLink.
class EaiBrowser final : public EaiObject<vrml::IVrmlExBrowser> {
public:
    explicit EaiBrowser(std::shared_ptr<WorldLink> link);
    com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
    // The first node of the world with this DEF name, or null.
    com::HRESULT LookUpNode(com::BSTR defName, vrml::IVrmlExNode** node) override;
    // The world shown, or null.
    SoNode* WorldRoot() const { return m_link->root; }

private:
    std::shared_ptr<WorldLink> m_link;
};

// One node of the world; keeps the Coin node alive while it is held.
class EaiNode final : public EaiObject<vrml::IVrmlExNode> {
public:
    EaiNode(SoNode* node, std::shared_ptr<WorldLink> link);
    com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
    // The eventIn of an exposedField or eventIn of type SFVec3f or SFRotation ("set_" prefix
    // allowed), or null for a field that the node lacks or that cannot be sent.
    com::HRESULT LookUpEventIn(com::BSTR fieldName, vrml::IVrmlExEventIn** eventIn) override;
    // The eventOut of an SFVec3f exposedField or eventOut ("_changed" suffix allowed), or null.
    com::HRESULT LookUpEventOut(com::BSTR fieldName, vrml::IVrmlExEventOut** eventOut);

    SoNode* CoinNode() const { return m_node; }

protected:
    ~EaiNode() override;

private:
    SoNode* m_node;
    std::shared_ptr<WorldLink> m_link;
};

// The control's main interface: loads worlds through the widget and hands out its browser.
class EaiControl final : public EaiObject<vrml::IVrmlControl> {
public:
    using Loader = std::function<bool(const std::string& url)>;
    EaiControl(Loader loader, vrml::IVrmlExBrowser* browser);
    com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
    // Loads the world; E_FAIL when it cannot be found or read (the widget says why).
    com::HRESULT LoadWorld(com::BSTR url) override;
    com::HRESULT GetBrowser(vrml::IVrmlExBrowser** browser) override;
    // Called by the widget when it goes: loads nothing more.
    void Detach();

protected:
    ~EaiControl() override;

private:
    Loader m_loader;
    vrml::IVrmlExBrowser* m_browser;  // referenced
};

// The rotation that SendValue gives an SFRotation field: axis (not necessarily of unit length)
// and angle; an axis of length zero (or not a number) gives the identity.
void RotationQuaternion(const float* value, float quaternion[4]);

}  // namespace vrmlview
