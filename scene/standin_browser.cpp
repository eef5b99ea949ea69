// The stand-in control, browser, nodes and eventIns. Each object counts its references and is
// freed when the count reaches zero; the field values live in a world shared by them all.
#include "scene/standin_browser.h"

#include <cstring>

namespace standin {

using com::HRESULT;
using com::IID;

namespace {

enum class FieldType { kSFVec3f, kSFRotation };

struct FieldState {
    std::string node;
    std::string field;
    FieldType type;
    float value[4];
};

int ValueCount(FieldType type) { return type == FieldType::kSFVec3f ? 3 : 4; }

// Compares a BSTR with narrow ASCII text, unit by unit.
bool NameEquals(const char16_t* text, const std::string& name)
{
    if (!text)
        return name.empty();
    std::size_t i = 0;
    for (; i < name.size(); ++i) {
        if (text[i] != static_cast<unsigned char>(name[i]))
            return false;
    }
    return text[i] == u'\0';
}

}  // namespace

class World {
public:
    World()
    {
        const float origin[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        const float unitScale[4] = {1.0f, 1.0f, 1.0f, 0.0f};
        const float noTurn[4] = {0.0f, 0.0f, 1.0f, 0.0f};
        const float viewpoint[4] = {0.0f, 0.0f, 10.0f, 0.0f};
        Add("Master", "position", FieldType::kSFVec3f, viewpoint);
        Add("Chase", "position", FieldType::kSFVec3f, viewpoint);
        Add("Trolley", "translation", FieldType::kSFVec3f, origin);
        Add("Wagon1", "translation", FieldType::kSFVec3f, origin);
        Add("Wagon2", "translation", FieldType::kSFVec3f, origin);
        Add("Container", "translation", FieldType::kSFVec3f, origin);
        Add("Container", "rotation", FieldType::kSFRotation, noTurn);
        for (const char* cable : {"Cable1", "Cable2", "Cable3", "Cable4"}) {
            Add(cable, "scale", FieldType::kSFVec3f, unitScale);
            Add(cable, "rotation", FieldType::kSFRotation, noTurn);
        }
    }

    std::vector<FieldState> fields;
    SendCallback callback;
    long sendCount = 0;
    std::string loadedUrl;

private:
    void Add(const char* node, const char* field, FieldType type, const float* initial)
    {
        FieldState state{node, field, type, {}};
        std::memcpy(state.value, initial, sizeof state.value);
        fields.push_back(state);
    }
};

namespace {

// Reference counting shared by every stand-in object.
template <class Interface>
class Counted : public Interface {
public:
    std::uint32_t AddRef() override { return ++refCount_; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --refCount_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~Counted() = default;

    HRESULT Offer(const IID& iid, const IID& own, void** out)
    {
        if (!out)
            return com::E_FAIL;
        if (iid == com::IID_IUnknown || iid == own) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return com::S_OK;
        }
        *out = nullptr;
        return com::E_NOINTERFACE;
    }

private:
    std::uint32_t refCount_ = 1;
};

template <class Typed>
class EventIn : public Counted<Typed> {
public:
    EventIn(std::shared_ptr<World> world, std::size_t index, const IID& iid)
        : world_(std::move(world)), index_(index), iid_(iid)
    {
    }

    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        return this->Offer(iid, iid_, out);
    }

    HRESULT SendValue(const float* value) override
    {
        if (!value)
            return com::E_FAIL;
        FieldState& state = world_->fields[index_];
        const int count = ValueCount(state.type);
        std::memcpy(state.value, value, count * sizeof(float));
        ++world_->sendCount;
        if (world_->callback)
            world_->callback(state.node, state.field, state.value, count);
        return com::S_OK;
    }

private:
    std::shared_ptr<World> world_;
    std::size_t index_;
    const IID& iid_;
};

struct NamedEventIn {
    std::string field;
    vrml::IVrmlExEventIn* eventIn;
};

class Node : public Counted<vrml::IVrmlExNode> {
public:
    explicit Node(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }

    // Takes over the one reference of eventIn.
    void AddEventIn(std::string field, vrml::IVrmlExEventIn* eventIn)
    {
        eventIns_.push_back({std::move(field), eventIn});
    }

    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        return Offer(iid, vrml::IID_IVrmlExNode, out);
    }

    HRESULT LookUpEventIn(com::BSTR fieldName, vrml::IVrmlExEventIn** eventIn) override
    {
        if (!eventIn)
            return com::E_FAIL;
        *eventIn = nullptr;
        for (const NamedEventIn& named : eventIns_) {
            if (NameEquals(fieldName, named.field)) {
                named.eventIn->AddRef();
                *eventIn = named.eventIn;
                break;
            }
        }
        return com::S_OK;
    }

private:
    ~Node() override
    {
        for (NamedEventIn& named : eventIns_)
            named.eventIn->Release();
    }

    std::string name_;
    std::vector<NamedEventIn> eventIns_;
};

class Browser : public Counted<vrml::IVrmlExBrowser> {
public:
    explicit Browser(const std::shared_ptr<World>& world)
    {
        for (std::size_t i = 0; i < world->fields.size(); ++i) {
            const FieldState& state = world->fields[i];
            Node* node = nullptr;
            for (Node* known : nodes_) {
                if (known->Name() == state.node)
                    node = known;
            }
            if (!node) {
                node = new Node(state.node);
                nodes_.push_back(node);
            }
            vrml::IVrmlExEventIn* eventIn = nullptr;
            if (state.type == FieldType::kSFVec3f)
                eventIn = new EventIn<vrml::IVrmlExEventInSFVec3f>(
                    world, i, vrml::IID_IVrmlExEventInSFVec3f);
            else
                eventIn = new EventIn<vrml::IVrmlExEventInSFRotation>(
                    world, i, vrml::IID_IVrmlExEventInSFRotation);
            node->AddEventIn(state.field, eventIn);
        }
    }

    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        return Offer(iid, vrml::IID_IVrmlExBrowser, out);
    }

    HRESULT LookUpNode(com::BSTR defName, vrml::IVrmlExNode** node) override
    {
        if (!node)
            return com::E_FAIL;
        *node = nullptr;
        for (Node* known : nodes_) {
            if (NameEquals(defName, known->Name())) {
                known->AddRef();
                *node = known;
                break;
            }
        }
        return com::S_OK;
    }

private:
    ~Browser() override
    {
        for (Node* node : nodes_)
            node->Release();
    }

    std::vector<Node*> nodes_;
};

class Control : public Counted<vrml::IVrmlControl> {
public:
    explicit Control(std::shared_ptr<World> world)
        : world_(std::move(world)), browser_(new Browser(world_))
    {
    }

    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        return Offer(iid, vrml::IID_IVrmlControl, out);
    }

    // Accepts any world: the stand-in's world is built in.
    HRESULT LoadWorld(com::BSTR url) override
    {
        world_->loadedUrl = com::NarrowString(url);
        return com::S_OK;
    }

    HRESULT GetBrowser(vrml::IVrmlExBrowser** browser) override
    {
        if (!browser)
            return com::E_FAIL;
        browser_->AddRef();
        *browser = browser_;
        return com::S_OK;
    }

private:
    ~Control() override { browser_->Release(); }

    std::shared_ptr<World> world_;
    Browser* browser_;
};

}  // namespace

StandinBrowser::StandinBrowser()
    : world_(std::make_shared<World>()), control_(new Control(world_))
{
}

StandinBrowser::~StandinBrowser() { control_->Release(); }

com::IUnknown* StandinBrowser::GetControlUnknown() { return control_; }

void StandinBrowser::SetSendCallback(SendCallback callback) { world_->callback = std::move(callback); }

std::vector<float> StandinBrowser::FieldValue(std::string_view node, std::string_view field) const
{
    for (const FieldState& state : world_->fields) {
        if (state.node == node && state.field == field)
            return std::vector<float>(state.value, state.value + ValueCount(state.type));
    }
    return {};
}

long StandinBrowser::SendCount() const { return world_->sendCount; }

std::string StandinBrowser::LoadedUrl() const { return world_->loadedUrl; }

}  // namespace standin
