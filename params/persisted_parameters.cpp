#include "params/persisted_parameters.h"

#include "params/settings_store.h"

namespace {

// A store with nothing in it: every value loads as its default.
class EmptyStore : public SettingsStore {
public:
    std::string GetString(const std::string&, const std::string&,
                          const std::string& defaultText) override {
        return defaultText;
    }
    std::uint32_t GetInt(const std::string&, const std::string&,
                         std::uint32_t defaultNumber) override {
        return defaultNumber;
    }
    bool WriteString(const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    bool WriteInt(const std::string&, const std::string&, std::int32_t) override { return false; }
};

}  // namespace

const PersistedParameter* FindPersistedParameter(std::string_view key) {
    for (const PersistedParameter& parameter : kPersistedParameters) {
        if (key == parameter.key) {
            return &parameter;
        }
    }
    return nullptr;
}

CraneParameters DefaultCraneParameters() {
    CraneParameters params = StaticInitialParameters();
    EmptyStore store;
    LoadCraneParameters(store, params);
    params.loadMass = 25000.0;
    params.loadCgZ = 0.0;
    return params;
}
