/*
 * Plays the browser side of a VRML scene in memory and keeps one log of the calls made on it.
 * Nodes and eventIns write to the log held by their owning browser, so entries from different
 * objects stand in the order they happened. A lookup or send is logged first, then takes the next
 * number from a shared counter that can turn it into a failure, and only then does its work.
 * Reference counts are mere numbers: the browser owns its objects through unique_ptr, so it must
 * outlive the pointers it hands out.
 */
#include "recording_browser.h"

#include <cstring>

namespace recording {

using com::HRESULT;

namespace {

// floats is how many values SendValue reads from the caller's pointer, so it must match the field:
// 3 for a position, translation or scale, 4 for a rotation.
struct ContractField {
    const char* node;
    const char* field;
    int floats;
};

// The 15 rows give 10 nodes, because the constructor merges rows with the same node name:
// Container becomes one node with two eventIns.
const ContractField kContract[] = {
    {"Master", "position", 3},    {"Chase", "position", 3},     {"Trolley", "translation", 3},
    {"Wagon1", "translation", 3}, {"Wagon2", "translation", 3}, {"Container", "translation", 3},
    {"Container", "rotation", 4}, {"Cable1", "scale", 3},       {"Cable1", "rotation", 4},
    {"Cable2", "scale", 3},       {"Cable2", "rotation", 4},    {"Cable3", "scale", 3},
    {"Cable3", "rotation", 4},    {"Cable4", "scale", 3},       {"Cable4", "rotation", 4},
};

// The length prefix in front of a BSTR must give its text's length in bytes.
bool WellFormed(com::BSTR text) {
    if (!text)
        return false;
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(text) - sizeof bytes, sizeof bytes);
    std::size_t units = 0;
    // Counting stops at the first zero unit, so a name with an embedded zero fails the comparison.
    // "Chase" has 5 units and needs a prefix of 10.
    while (text[units])
        ++units;
    return bytes == units * sizeof(char16_t);
}

}  // namespace

class RecordingBrowser::EventIn : public vrml::IVrmlExEventInSFRotation, public CountedObject {
public:
    EventIn(RecordingBrowser* owner, std::string node, std::string field, int floats)
        : m_owner(owner), m_node(std::move(node)), m_field(std::move(field)), m_floats(floats) {}
    const std::string& Field() const { return m_field; }

    HRESULT QueryInterface(const com::IID&, void** out) override {
        *out = nullptr;
        return com::E_NOINTERFACE;
    }
    std::uint32_t AddRef() override {
        m_owner->Record({CallKind::kAddRef, m_node, m_field, {}});
        return static_cast<std::uint32_t>(++refCount);
    }
    std::uint32_t Release() override {
        m_owner->Record({CallKind::kRelease, m_node, m_field, {}});
        return static_cast<std::uint32_t>(--refCount);
    }
    HRESULT SendValue(const float* value) override {
        // The floats are copied now, so the log keeps them even if the caller reuses its buffer.
        Call call{CallKind::kSendValue, m_node, m_field,
                  std::vector<float>(value, value + m_floats)};
        call.liveBstrs = com::LiveBstrCount();
        m_owner->Record(call);
        HRESULT status = com::S_OK;
        return m_owner->TakeFailure(status) ? status : com::S_OK;
    }

private:
    RecordingBrowser* m_owner;
    std::string m_node;
    std::string m_field;
    int m_floats;
};

// The constructor fills eventIns and OmitField fills omittedFields; an omitted eventIn stays in
// the list, so AllReferencesBalanced still checks it.
class RecordingBrowser::Node : public vrml::IVrmlExNode, public CountedObject {
public:
    Node(RecordingBrowser* owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}
    const std::string& Name() const { return m_name; }
    std::vector<std::unique_ptr<EventIn>> eventIns;
    std::set<std::string> omittedFields;

    HRESULT QueryInterface(const com::IID&, void** out) override {
        *out = nullptr;
        return com::E_NOINTERFACE;
    }
    std::uint32_t AddRef() override {
        m_owner->Record({CallKind::kAddRef, m_name, {}, {}});
        return static_cast<std::uint32_t>(++refCount);
    }
    std::uint32_t Release() override {
        m_owner->Record({CallKind::kRelease, m_name, {}, {}});
        return static_cast<std::uint32_t>(--refCount);
    }
    HRESULT LookUpEventIn(com::BSTR fieldName, vrml::IVrmlExEventIn** eventIn) override {
        const std::string field = com::NarrowString(fieldName);
        Call call{CallKind::kLookUpEventIn, m_name, field, {}};
        call.liveBstrs = com::LiveBstrCount();
        call.nameWellFormed = WellFormed(fieldName);
        m_owner->Record(call);
        *eventIn = nullptr;
        HRESULT status = com::S_OK;
        // The failure check comes before the omission check, so looking up an omitted field uses
        // up a call number as well.
        if (m_owner->TakeFailure(status))
            return status;
        // Absence is success with a null pointer, not an error; an unknown field ends the same way
        // when the loop finds no match.
        if (omittedFields.count(field))
            return com::S_OK;
        for (auto& candidate : eventIns) {
            if (candidate->Field() == field) {
                candidate->AddRef();
                *eventIn = candidate.get();
            }
        }
        return com::S_OK;
    }

private:
    RecordingBrowser* m_owner;
    std::string m_name;
};

RecordingBrowser::RecordingBrowser() {
    for (const ContractField& entry : kContract) {
        Node* node = nullptr;
        for (auto& known : m_nodes) {
            if (known->Name() == entry.node)
                node = known.get();
        }
        if (!node) {
            m_nodes.push_back(std::make_unique<Node>(this, entry.node));
            node = m_nodes.back().get();
        }
        node->eventIns.push_back(
            std::make_unique<EventIn>(this, entry.node, entry.field, entry.floats));
    }
}

// Defaulted here and not in the header because unique_ptr can delete a Node only where its type is
// complete.
RecordingBrowser::~RecordingBrowser() = default;

void RecordingBrowser::OmitNode(const std::string& node) { m_omittedNodes.insert(node); }

void RecordingBrowser::OmitField(const std::string& node, const std::string& field) {
    for (auto& known : m_nodes) {
        if (known->Name() == node)
            known->omittedFields.insert(field);
    }
}

// Numbers run from the browser's construction: ClearCalls empties the log but leaves the counter
// alone.
void RecordingBrowser::FailCall(int callNumber, HRESULT status) {
    m_failAt = callNumber;
    m_failStatus = status;
}

// The counter advances even when no failure is due, and a number matches m_failAt once at most, so
// calls after the failing one work again. The initial m_failAt of -1 matches nothing.
bool RecordingBrowser::TakeFailure(HRESULT& status) {
    const int number = m_raisingCalls++;
    if (number != m_failAt)
        return false;
    status = m_failStatus;
    return true;
}

void RecordingBrowser::Record(Call call) { m_calls.push_back(std::move(call)); }

HRESULT RecordingBrowser::QueryInterface(const com::IID&, void** out) {
    *out = nullptr;
    return com::E_NOINTERFACE;
}

// Unlike those of nodes and eventIns, the browser's own references are not logged; tests read
// refCount directly.
std::uint32_t RecordingBrowser::AddRef() { return static_cast<std::uint32_t>(++refCount); }

std::uint32_t RecordingBrowser::Release() { return static_cast<std::uint32_t>(--refCount); }

HRESULT RecordingBrowser::LookUpNode(com::BSTR defName, vrml::IVrmlExNode** node) {
    const std::string name = com::NarrowString(defName);
    Call call{CallKind::kLookUpNode, name, name, {}};
    call.liveBstrs = com::LiveBstrCount();
    call.nameWellFormed = WellFormed(defName);
    Record(call);
    *node = nullptr;
    HRESULT status = com::S_OK;
    if (TakeFailure(status))
        return status;
    if (m_omittedNodes.count(name))
        return com::S_OK;
    for (auto& known : m_nodes) {
        if (known->Name() == name) {
            known->AddRef();
            *node = known.get();
        }
    }
    return com::S_OK;
}

std::vector<Call> RecordingBrowser::CallsOf(CallKind kind) const {
    std::vector<Call> selected;
    for (const Call& call : m_calls) {
        if (call.kind == kind)
            selected.push_back(call);
    }
    return selected;
}

// A count above 1 is a leaked reference and one below 1 an over-release; both fail. The browser's
// own count is not looked at.
bool RecordingBrowser::AllReferencesBalanced() const {
    for (const auto& node : m_nodes) {
        if (node->refCount != 1)
            return false;
        for (const auto& eventIn : node->eventIns) {
            if (eventIn->refCount != 1)
                return false;
        }
    }
    return true;
}

HRESULT RecordingControl::QueryInterface(const com::IID& iid, void** out) {
    ++queries;
    *out = nullptr;
    if (iid != vrml::IID_IVrmlControl || queryResult == QueryResult::kFail)
        return com::E_NOINTERFACE;
    if (queryResult == QueryResult::kSucceedWithNull)
        return com::S_OK;
    // The reference belongs to the caller. The pointer is cast to the interface before it becomes
    // void*, which keeps no type from which to adjust it later.
    AddRef();
    *out = static_cast<vrml::IVrmlControl*>(this);
    return com::S_OK;
}

std::uint32_t RecordingControl::AddRef() { return static_cast<std::uint32_t>(++refCount); }

std::uint32_t RecordingControl::Release() { return static_cast<std::uint32_t>(--refCount); }

HRESULT RecordingControl::LoadWorld(com::BSTR url) {
    loadedUrls.push_back(com::NarrowString(url));
    return loadWorldResult;
}

HRESULT RecordingControl::GetBrowser(vrml::IVrmlExBrowser** browser) {
    ++getBrowserCalls;
    *browser = nullptr;
    switch (browserResult) {
    case BrowserResult::kFail:
        return com::E_FAIL;
    case BrowserResult::kFailHandingOut:
        *browser = m_browser;
        return com::E_FAIL;
    case BrowserResult::kSucceedWithNull:
        return com::S_OK;
    case BrowserResult::kOffer:
        break;
    }
    // Only the successful offer adds a reference for the caller to release.
    m_browser->AddRef();
    *browser = m_browser;
    return com::S_OK;
}

}  // namespace recording
