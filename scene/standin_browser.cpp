// The stand-in control, browser, nodes and eventIns. Each object counts its references and is
// freed when the count reaches zero; the field values live in a world shared by them all.
#include "scene/standin_browser.h"

#include <cstring>

namespace standin {

using com::HRESULT;
using com::IID;

namespace {

// The type decides how many floats a field takes and which typed eventIn the browser creates for
// it.
enum class FieldType { kSFVec3f, kSFRotation };

struct FieldState {
    std::string node;
    std::string field;
    FieldType type;
    // Sized for the larger type; for an SFVec3f the fourth float is neither sent nor reported.
    float value[4];
};

int ValueCount(FieldType type) { return type == FieldType::kSFVec3f ? 3 : 4; }

// Compares a BSTR with narrow ASCII text, unit by unit.
bool NameEquals(const char16_t* text, const std::string& name) {
    // A null BSTR counts as empty text, so it matches only an empty name.
    if (!text)
        return name.empty();
    std::size_t i = 0;
    // A text shorter than the name differs at its null unit, so the loop stops there and does not
    // read beyond it: "Cable" fails against "Cable1" at the sixth unit.
    for (; i < name.size(); ++i) {
        if (text[i] != static_cast<unsigned char>(name[i]))
            return false;
    }
    // The name is used up here; the text must end too, or "Cable12" would match "Cable1".
    return text[i] == u'\0';
}

}  // namespace

// The state shared by the control, the eventIns and StandinBrowser, each holding it through a
// shared_ptr, so it lives as long as the last of them.
class World {
public:
    World() {
        // Four floats even for three-float fields, because Add copies the whole value array.
        const float origin[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        const float unitScale[4] = {1.0f, 1.0f, 1.0f, 0.0f};
        const float noTurn[4] = {0.0f, 0.0f, 1.0f, 0.0f};
        const float viewpoint[4] = {0.0f, 0.0f, 10.0f, 0.0f};
        // In the order a step's updates send them, which the browser's lookups make use of.
        Add("Container", "translation", FieldType::kSFVec3f, origin);
        Add("Container", "rotation", FieldType::kSFRotation, noTurn);
        Add("Master", "position", FieldType::kSFVec3f, viewpoint);
        Add("Chase", "position", FieldType::kSFVec3f, viewpoint);
        Add("Trolley", "translation", FieldType::kSFVec3f, origin);
        Add("Wagon1", "translation", FieldType::kSFVec3f, origin);
        Add("Wagon2", "translation", FieldType::kSFVec3f, origin);
        for (const char* cable : {"Cable1", "Cable2", "Cable3", "Cable4"}) {
            Add(cable, "scale", FieldType::kSFVec3f, unitScale);
            Add(cable, "rotation", FieldType::kSFRotation, noTurn);
        }
    }

    // Filled by the constructor only. The eventIns address their field by its index here, so
    // entries must not be moved or removed afterwards.
    std::vector<FieldState> fields;
    SendCallback callback;
    long sendCount = 0;
    std::string loadedUrl;

private:
    void Add(const char* node, const char* field, FieldType type, const float* initial) {
        FieldState state{node, field, type, {}};
        std::memcpy(state.value, initial, sizeof state.value);
        fields.push_back(state);
    }
};

namespace {

// Writes straight into its field of the shared world. It does not refer back to its node or
// browser, so a caller's reference stays usable after those are gone.
template <class Typed>
class EventIn : public com::RefCounted<Typed> {
public:
    EventIn(std::shared_ptr<World> world, std::size_t index, const IID& iid)
        : m_world(std::move(world)), m_index(index), m_iid(iid) {}

    HRESULT QueryInterface(const IID& iid, void** out) override {
        return this->Offer(iid, {&m_iid}, out);
    }

    HRESULT SendValue(const float* value) override {
        // Checked first, so a null value changes no field, is not counted and does not reach the
        // callback.
        if (!value)
            return com::E_FAIL;
        FieldState& state = m_world->fields[m_index];
        const int count = ValueCount(state.type);
        // Copies 12 bytes for an SFVec3f and 16 for an SFRotation; the caller's array must be at
        // least that long.
        std::memcpy(state.value, value, count * sizeof(float));
        // The value is stored and counted before the callback runs, so a callback that asks for
        // FieldValue or SendCount already sees this send.
        ++m_world->sendCount;
        if (m_world->callback)
            m_world->callback(state.node, state.field, state.value, count);
        return com::S_OK;
    }

private:
    std::shared_ptr<World> m_world;
    std::size_t m_index;
    // Kept as a reference, so the identifier passed in must outlive the eventIn; the browser
    // passes the global constants.
    const IID& m_iid;
};

struct NamedEventIn {
    std::string field;
    vrml::IVrmlExEventIn* eventIn;
};

class Node : public com::RefCounted<vrml::IVrmlExNode> {
public:
    explicit Node(std::string name) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }

    // Takes over the one reference of eventIn.
    void AddEventIn(std::string field, vrml::IVrmlExEventIn* eventIn) {
        m_eventIns.push_back({std::move(field), eventIn});
    }

    HRESULT QueryInterface(const IID& iid, void** out) override {
        return Offer(iid, {&vrml::IID_IVrmlExNode}, out);
    }

    HRESULT LookUpEventIn(com::BSTR fieldName, vrml::IVrmlExEventIn** eventIn) override {
        if (!eventIn)
            return com::E_FAIL;
        *eventIn = nullptr;
        // An unknown field name leaves null with S_OK, which SendToNode takes as a field to skip.
        // The extra reference belongs to the caller; the node keeps its own.
        for (const NamedEventIn& named : m_eventIns) {
            if (NameEquals(fieldName, named.field)) {
                named.eventIn->AddRef();
                *eventIn = named.eventIn;
                break;
            }
        }
        return com::S_OK;
    }

private:
    // Private, so the object can end only through Release. An eventIn that a caller still holds
    // survives the node.
    ~Node() override {
        for (NamedEventIn& named : m_eventIns)
            named.eventIn->Release();
    }

    std::string m_name;
    std::vector<NamedEventIn> m_eventIns;
};

class Browser : public com::RefCounted<vrml::IVrmlExBrowser> {
public:
    // Groups the world's flat list of fields into one node per distinct name, in order of first
    // appearance: its 15 fields become 10 nodes. That order is what the search in LookUpNode
    // relies on for speed.
    explicit Browser(const std::shared_ptr<World>& world) {
        for (std::size_t i = 0; i < world->fields.size(); ++i) {
            const FieldState& state = world->fields[i];
            Node* node = nullptr;
            for (Node* known : m_nodes) {
                if (known->Name() == state.node)
                    node = known;
            }
            if (!node) {
                node = new Node(state.node);
                m_nodes.push_back(node);
            }
            vrml::IVrmlExEventIn* eventIn = nullptr;
            if (state.type == FieldType::kSFVec3f)
                eventIn = new EventIn<vrml::IVrmlExEventInSFVec3f>(world, i,
                                                                   vrml::IID_IVrmlExEventInSFVec3f);
            else
                eventIn = new EventIn<vrml::IVrmlExEventInSFRotation>(
                    world, i, vrml::IID_IVrmlExEventInSFRotation);
            // The reference that the new eventIn starts with passes to the node, so it is not
            // released here.
            node->AddEventIn(state.field, eventIn);
        }
    }

    HRESULT QueryInterface(const IID& iid, void** out) override {
        return Offer(iid, {&vrml::IID_IVrmlExBrowser}, out);
    }

    // The names are distinct, so the search may start anywhere: it starts after the node found
    // last, where a step's updates, asking for the nodes in the world's order, find the next one
    // at once.
    HRESULT LookUpNode(com::BSTR defName, vrml::IVrmlExNode** node) override {
        if (!node)
            return com::E_FAIL;
        *node = nullptr;
        const std::size_t count = m_nodes.size();
        for (std::size_t n = 0; n < count; ++n) {
            // Wraps past the end, so each node is tried once wherever the search starts: with 10
            // nodes and m_next 9, the second try is index 0. With no nodes the loop is not entered
            // and nothing is divided by zero.
            const std::size_t i = (m_next + n) % count;
            Node* known = m_nodes[i];
            if (NameEquals(defName, known->Name())) {
                known->AddRef();
                *node = known;
                // After the last cable this returns to 0, where the next step's Container is found
                // at once. A failed search leaves the position as it was.
                m_next = i + 1 == count ? 0 : i + 1;
                break;
            }
        }
        return com::S_OK;
    }

private:
    ~Browser() override {
        for (Node* node : m_nodes)
            node->Release();
    }

    std::vector<Node*> m_nodes;
    std::size_t m_next = 0;
};

class Control : public com::RefCounted<vrml::IVrmlControl> {
public:
    // The browser is built from the member, since the parameter has been moved from by then;
    // m_world must therefore stay declared before m_browser.
    explicit Control(std::shared_ptr<World> world)
        : m_world(std::move(world)), m_browser(new Browser(m_world)) {}

    HRESULT QueryInterface(const IID& iid, void** out) override {
        return Offer(iid, {&vrml::IID_IVrmlControl}, out);
    }

    // Accepts any world: the stand-in's world is built in.
    HRESULT LoadWorld(com::BSTR url) override {
        m_world->loadedUrl = com::NarrowString(url);
        return com::S_OK;
    }

    HRESULT GetBrowser(vrml::IVrmlExBrowser** browser) override {
        if (!browser)
            return com::E_FAIL;
        // Every call hands out the same browser with a reference of its own for the caller, so the
        // browser may outlive the control.
        m_browser->AddRef();
        *browser = m_browser;
        return com::S_OK;
    }

private:
    ~Control() override { m_browser->Release(); }

    std::shared_ptr<World> m_world;
    Browser* m_browser;
};

}  // namespace

// The control needs the finished world, so m_world must stay declared before m_control in the
// class.
StandinBrowser::StandinBrowser()
    : m_world(std::make_shared<World>()), m_control(new Control(m_world)) {}

// Gives back only the site's own reference; a client that still holds the control keeps it and the
// world alive.
StandinBrowser::~StandinBrowser() { m_control->Release(); }

com::IUnknown* StandinBrowser::GetControlUnknown() { return m_control; }

void StandinBrowser::SetSendCallback(SendCallback callback) {
    // Takes effect for existing eventIns too, as they read the callback from the shared world at
    // each send.
    m_world->callback = std::move(callback);
}

std::vector<float> StandinBrowser::FieldValue(std::string_view node, std::string_view field) const {
    for (const FieldState& state : m_world->fields) {
        // Returns a copy of 3 or 4 floats, which later sends do not change.
        if (state.node == node && state.field == field)
            return std::vector<float>(state.value, state.value + ValueCount(state.type));
    }
    return {};
}

long StandinBrowser::SendCount() const { return m_world->sendCount; }

std::string StandinBrowser::LoadedUrl() const { return m_world->loadedUrl; }

}  // namespace standin
