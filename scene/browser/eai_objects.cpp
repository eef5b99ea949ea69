/*
 * Lets an outside caller find nodes by DEF name and send or read their field values through
 * reference-counted interfaces. The control hands out the browser, the browser a node, and the
 * node an event object bound to one field. The browser, nodes and event objects share one
 * WorldLink, which holds the world, its remembered look-ups, the blend and the redraw callback. A
 * sent value goes to the blend while that is running, otherwise straight into the field, and then
 * a redraw is asked for. Look-ups, sends and reads test CoinIsLent and leave the scene alone while
 * it is true.
 */
#include "scene/browser/eai_objects.h"

#include <cmath>
#include <utility>

#include <Inventor/SbName.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoNode.h>

#include "scene/browser/coin_paths.h"
#include "scene/browser/pose_blend.h"
#include "scene/browser/world_loader.h"

namespace vrmlview {

namespace {

long liveObjects = 0;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The node's field by its name, or by the name of the exposedField behind an eventIn
// "set_<name>" or an eventOut "<name>_changed".
SoField* FindField(SoNode* node, const std::string& name, bool eventIn) {
    if (SoField* field = node->getField(SbName(name.c_str())))
        return field;
    if (eventIn && StartsWith(name, "set_"))
        return node->getField(SbName(name.substr(4).c_str()));
    // "translation_changed" has 19 characters and the suffix 8, so the first 11 are kept:
    // "translation".
    const std::string changed = "_changed";
    if (!eventIn && EndsWith(name, changed))
        return node->getField(SbName(name.substr(0, name.size() - changed.size()).c_str()));
    return nullptr;
}

// A field of a node that is kept alive while the event object is held.
class FieldHandle {
public:
    FieldHandle(SoNode* node, SoField* field, std::shared_ptr<WorldLink> link)
        : m_node(node), m_field(field), m_link(std::move(link)) {
        // The field is a member of its node, so this reference is what keeps m_field valid, even
        // after SetRoot has dropped the world.
        m_node->ref();
    }
    // The last release can come while Coin is lent, so the reference is not given back with a
    // plain unref here.
    ~FieldHandle() { UnrefWhenCoinIsBack(m_node); }
    FieldHandle(const FieldHandle&) = delete;
    FieldHandle& operator=(const FieldHandle&) = delete;

    template <class F>
    F* Field() const {
        // Unchecked: EaiNode tests the field's type with isOfType before it makes the event object
        // that asks for F here.
        return static_cast<F*>(m_field);
    }
    SoNode* Node() const { return m_node; }
    // The poses between ticks, while the view blends them.
    PoseBlend* Blend() const {
        return m_link->blend && m_link->blend->Blending() ? m_link->blend : nullptr;
    }
    void Changed() const {
        if (m_link->changed)
            m_link->changed();
    }

private:
    SoNode* m_node;
    SoField* m_field;
    std::shared_ptr<WorldLink> m_link;
};

class EventInSFVec3f final : public EaiObject<vrml::IVrmlExEventInSFVec3f> {
public:
    EventInSFVec3f(SoNode* node, SoField* field, std::shared_ptr<WorldLink> link)
        : m_field(node, field, std::move(link)) {}
    com::HRESULT QueryInterface(const com::IID& iid, void** out) override {
        return Offer(iid, {&vrml::IID_IVrmlExEventInSFVec3f}, out);
    }
    com::HRESULT SendValue(const float* value) override {
        if (!value)
            return com::E_FAIL;
        // While a world loads, Coin is not ours to touch: the value is dropped, as for a node
        // that is not there.
        if (CoinIsLent())
            return com::S_OK;
        // The value the field has already changes nothing: Coin is not told, so the caches
        // above the node stay and no frame is asked for.
        SoSFVec3f* field = m_field.Field<SoSFVec3f>();
        const SbVec3f sent(value[0], value[1], value[2]);
        // While blending, the field may hold a pose between ticks, so it is no measure of a
        // repeat: after sends of 0 and 10 it may stand at 4, and a new 4 must still count. Sent
        // compares with the last value sent and leaves the field for Apply to set.
        if (PoseBlend* blend = m_field.Blend()) {
            if (blend->Sent(m_field.Node(), field, sent))
                m_field.Changed();
            return com::S_OK;
        }
        if (field->getValue() == sent)
            return com::S_OK;
        field->setValue(sent);
        m_field.Changed();
        return com::S_OK;
    }

private:
    FieldHandle m_field;
};

class EventInSFRotation final : public EaiObject<vrml::IVrmlExEventInSFRotation> {
public:
    EventInSFRotation(SoNode* node, SoField* field, std::shared_ptr<WorldLink> link)
        : m_field(node, field, std::move(link)) {}
    com::HRESULT QueryInterface(const com::IID& iid, void** out) override {
        return Offer(iid, {&vrml::IID_IVrmlExEventInSFRotation}, out);
    }
    com::HRESULT SendValue(const float* value) override {
        if (!value)
            return com::E_FAIL;
        if (CoinIsLent())
            return com::S_OK;
        float q[4];
        RotationQuaternion(value, q);
        // Set as a quaternion: Coin's axis-and-angle form warns about a zero axis. Compared
        // as Coin keeps it (normalised), so that a repeated send is seen as one.
        SoSFRotation* field = m_field.Field<SoSFRotation>();
        const SbRotation sent(q[0], q[1], q[2], q[3]);
        if (PoseBlend* blend = m_field.Blend()) {
            if (blend->Sent(m_field.Node(), field, sent))
                m_field.Changed();
            return com::S_OK;
        }
        if (field->getValue() == sent)
            return com::S_OK;
        field->setValue(sent);
        m_field.Changed();
        return com::S_OK;
    }

private:
    FieldHandle m_field;
};

class EventOutSFVec3f final : public EaiObject<vrml::IVrmlExEventOutSFVec3f> {
public:
    EventOutSFVec3f(SoNode* node, SoField* field, std::shared_ptr<WorldLink> link)
        : m_field(node, field, std::move(link)) {}
    com::HRESULT QueryInterface(const com::IID& iid, void** out) override {
        return Offer(iid, {&vrml::IID_IVrmlExEventOut, &vrml::IID_IVrmlExEventOutSFVec3f}, out);
    }
    com::HRESULT GetEventType(std::int32_t* type) override {
        if (!type)
            return com::E_FAIL;
        *type = vrml::kEventTypeSFVec3f;
        return com::S_OK;
    }
    com::HRESULT ReadValue(float* value) override {
        // A read while Coin is lent fails, where a send is dropped with S_OK: there is no value to
        // give, and the caller must not take its untouched array for one.
        if (!value || CoinIsLent())
            return com::E_FAIL;
        // What was sent last, not a pose on its way there.
        const PoseBlend* blend = m_field.Blend();
        const SbVec3f* blended = blend ? blend->SentVec3f(m_field.Field<SoSFVec3f>()) : nullptr;
        const SbVec3f& v = blended ? *blended : m_field.Field<SoSFVec3f>()->getValue();
        value[0] = v[0];
        value[1] = v[1];
        value[2] = v[2];
        return com::S_OK;
    }

private:
    FieldHandle m_field;
};

}  // namespace

long LiveEaiObjects() { return liveObjects; }
void CountLiveObject(long delta) { liveObjects += delta; }

// Runs when the last holder of the link goes. SetRoot calls blend->Finish, so blend must still be
// alive then or have been set to null.
WorldLink::~WorldLink() { SetRoot(nullptr); }

void WorldLink::SetRoot(SoNode* newRoot) {
    // First, while the old nodes are still referenced here: Finish writes the last values sent
    // into their fields and gives up the blend's own references.
    if (blend)
        blend->Finish();
    // Referenced before the old root is released, so that passing the same root again cannot
    // delete it.
    if (newRoot)
        newRoot->ref();
    for (auto& found : m_found) {
        if (found.second)
            found.second->unref();
    }
    m_found.clear();
    if (root)
        root->unref();
    root = newRoot;
}

SoNode* WorldLink::FindNode(const std::string& defName) {
    // These cases are not remembered: a look-up made while Coin is lent must not leave a null that
    // hides the node later.
    if (!root || defName.empty() || CoinIsLent())
        return nullptr;
    // An entry may hold null, for a name searched before and not found; that answer stands until
    // the next SetRoot.
    const auto known = m_found.find(defName);
    if (known != m_found.end())
        return known->second;

    // Searched in the world shown, not in Coin's name table, which holds every world read.
    SoSearchAction search;
    search.setName(SbName(defName.c_str()));
    // All matches are wanted, since the first may lie inside an inlined file and be passed over
    // below. Searching all also reaches children that a switch does not show.
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(root);
    // The first in the world's own file: names in an inlined file stay in that file.
    SoNode* node = nullptr;
    const SoPathList& paths = search.getPaths();
    for (int i = 0; i < paths.getLength() && !node; ++i) {
        if (!InsideInline(paths[i]))
            node = FoundNode(paths[i]);
    }
    // The map's own reference, given back in SetRoot. The caller gets none and must take its own,
    // as EaiNode does.
    if (node)
        node->ref();
    m_found.emplace(defName, node);
    return node;
}

void RotationQuaternion(const float* value, float quaternion[4]) {
    // In double, the squares of large float components do not overflow. Axis (0, 2, 0) with angle
    // pi has length 2, so s = sin(pi/2) / 2 = 0.5 and the result is (0, 1, 0, 0).
    const double x = value[0], y = value[1], z = value[2], angle = value[3];
    const double length = std::sqrt(x * x + y * y + z * z);
    // Written as !(length > 0) so that a NaN length is caught together with zero.
    if (!(length > 0) || !std::isfinite(length) || !std::isfinite(angle)) {
        quaternion[0] = quaternion[1] = quaternion[2] = 0.0f;
        quaternion[3] = 1.0f;
        return;
    }
    const double s = std::sin(angle / 2) / length;
    quaternion[0] = static_cast<float>(x * s);
    quaternion[1] = static_cast<float>(y * s);
    quaternion[2] = static_cast<float>(z * s);
    quaternion[3] = static_cast<float>(std::cos(angle / 2));
}

// --- browser

EaiBrowser::EaiBrowser(std::shared_ptr<WorldLink> link) : m_link(std::move(link)) {}

com::HRESULT EaiBrowser::QueryInterface(const com::IID& iid, void** out) {
    return Offer(iid, {&vrml::IID_IVrmlExBrowser}, out);
}

com::HRESULT EaiBrowser::LookUpNode(com::BSTR defName, vrml::IVrmlExNode** node) {
    if (!node)
        return com::E_FAIL;
    *node = nullptr;
    if (SoNode* found = m_link->FindNode(com::NarrowString(defName)))
        *node = new EaiNode(found, m_link);
    return com::S_OK;
}

// --- node

EaiNode::EaiNode(SoNode* node, std::shared_ptr<WorldLink> link)
    : m_node(node), m_link(std::move(link)) {
    m_node->ref();
}

EaiNode::~EaiNode() { UnrefWhenCoinIsBack(m_node); }

com::HRESULT EaiNode::QueryInterface(const com::IID& iid, void** out) {
    return Offer(iid, {&vrml::IID_IVrmlExNode}, out);
}

com::HRESULT EaiNode::LookUpEventIn(com::BSTR fieldName, vrml::IVrmlExEventIn** eventIn) {
    if (!eventIn)
        return com::E_FAIL;
    *eventIn = nullptr;
    if (CoinIsLent())
        return com::S_OK;
    SoField* field = FindField(m_node, com::NarrowString(fieldName), true);
    if (!field || field->getFieldType() == SoField::EVENTOUT_FIELD)
        return com::S_OK;
    if (field->isOfType(SoSFVec3f::getClassTypeId()))
        *eventIn = new EventInSFVec3f(m_node, field, m_link);
    else if (field->isOfType(SoSFRotation::getClassTypeId()))
        *eventIn = new EventInSFRotation(m_node, field, m_link);
    return com::S_OK;
}

com::HRESULT EaiNode::LookUpEventOut(com::BSTR fieldName, vrml::IVrmlExEventOut** eventOut) {
    if (!eventOut)
        return com::E_FAIL;
    *eventOut = nullptr;
    if (CoinIsLent())
        return com::S_OK;
    SoField* field = FindField(m_node, com::NarrowString(fieldName), false);
    if (!field || field->getFieldType() == SoField::EVENTIN_FIELD)
        return com::S_OK;
    // Rotations can be sent but not read back: they and other types leave the pointer null with
    // S_OK.
    if (field->isOfType(SoSFVec3f::getClassTypeId()))
        *eventOut = new EventOutSFVec3f(m_node, field, m_link);
    return com::S_OK;
}

// --- control

EaiControl::EaiControl(Loader loader, vrml::IVrmlExBrowser* browser)
    : m_loader(std::move(loader)), m_browser(browser) {
    m_browser->AddRef();
}

EaiControl::~EaiControl() { m_browser->Release(); }

com::HRESULT EaiControl::QueryInterface(const com::IID& iid, void** out) {
    return Offer(iid, {&vrml::IID_IVrmlControl}, out);
}

com::HRESULT EaiControl::LoadWorld(com::BSTR url) {
    // Empty after Detach: a caller that still holds the control gets E_FAIL instead of a call into
    // the widget.
    if (!m_loader)
        return com::E_FAIL;
    return m_loader(com::NarrowString(url)) ? com::S_OK : com::E_FAIL;
}

com::HRESULT EaiControl::GetBrowser(vrml::IVrmlExBrowser** browser) {
    if (!browser)
        return com::E_FAIL;
    m_browser->AddRef();
    *browser = m_browser;
    return com::S_OK;
}

// The browser stays, so GetBrowser still works afterwards.
void EaiControl::Detach() { m_loader = nullptr; }

}  // namespace vrmlview
