// A browser control for tests that records every call the scene manager makes: lookups with
// their names, sends with their values, reference counting. It can leave nodes or fields out of
// its world, fail a chosen call, or misbehave while connecting.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "scene/vrml_interfaces.h"

namespace recording {

enum class CallKind { kLookUpNode, kLookUpEventIn, kSendValue, kAddRef, kRelease };

struct Call {
    CallKind kind;
    std::string node;            // DEF name of the node concerned
    std::string name;            // the BSTR name passed (lookups), the field (sends, eventIn refs)
    std::vector<float> value;    // sends: the floats passed
    long liveBstrs = 0;          // LiveBstrCount() during the call
    bool nameWellFormed = true;  // the BSTR's length prefix matched its text
};

class RecordingBrowser;

// One reference-counted object of the recording world. It is never deleted at count 0 (the
// browser owns it), so a test can see an over-release as a count below its start.
class CountedObject {
public:
    virtual ~CountedObject() = default;
    long refCount = 1;  // the browser's own reference
};

class RecordingBrowser : public vrml::IVrmlExBrowser, public CountedObject {
public:
    // The world of the crane's scene contract.
    RecordingBrowser();
    ~RecordingBrowser();

    void OmitNode(const std::string& node);
    void OmitField(const std::string& node, const std::string& field);
    // The raising call with this 0-based number (lookups and sends counted together) returns
    // status instead of doing its work.
    void FailCall(int callNumber, com::HRESULT status);

    com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    com::HRESULT LookUpNode(com::BSTR defName, vrml::IVrmlExNode** node) override;

    const std::vector<Call>& Calls() const { return m_calls; }
    std::vector<Call> CallsOf(CallKind kind) const;
    void ClearCalls() { m_calls.clear(); }
    // True when every node and eventIn is back at its own single reference.
    bool AllReferencesBalanced() const;

    // Used by the nodes and eventIns.
    bool TakeFailure(com::HRESULT& status);
    void Record(Call call);

private:
    class Node;
    class EventIn;
    std::vector<std::unique_ptr<Node>> m_nodes;
    std::set<std::string> m_omittedNodes;
    std::vector<Call> m_calls;
    int m_raisingCalls = 0;
    int m_failAt = -1;
    com::HRESULT m_failStatus = com::S_OK;
};

// The control's main interface, with each step of connecting configurable.
class RecordingControl : public vrml::IVrmlControl, public CountedObject {
public:
    explicit RecordingControl(RecordingBrowser* browser) : m_browser(browser) {}

    enum class QueryResult { kOffer, kFail, kSucceedWithNull };
    // kFailHandingOut fails but leaves the browser in the out-pointer (adding no reference), as a
    // careless control might: only the status says the call failed.
    enum class BrowserResult { kOffer, kFail, kFailHandingOut, kSucceedWithNull };
    QueryResult queryResult = QueryResult::kOffer;
    com::HRESULT loadWorldResult = com::S_OK;
    BrowserResult browserResult = BrowserResult::kOffer;

    std::vector<std::string> loadedUrls;
    int queries = 0;
    int getBrowserCalls = 0;

    com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    com::HRESULT LoadWorld(com::BSTR url) override;
    com::HRESULT GetBrowser(vrml::IVrmlExBrowser** browser) override;

private:
    RecordingBrowser* m_browser;
};

// The window hosting the control; hands out the control (or null) without a reference.
class RecordingSite : public vrml::IControlSite {
public:
    explicit RecordingSite(com::IUnknown* control) : m_control(control) {}
    com::IUnknown* GetControlUnknown() override {
        ++calls;
        return m_control;
    }
    int calls = 0;

private:
    com::IUnknown* m_control;
};

}  // namespace recording
