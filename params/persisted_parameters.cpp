/*
 * Finds table entries by key, and gets the default parameters by running the normal load on an
 * empty store.
 */
#include "params/persisted_parameters.h"

#include "params/memory_store.h"

const PersistedParameter* FindPersistedParameter(std::string_view key) {
    for (const PersistedParameter& parameter : kPersistedParameters) {
        if (key == parameter.key) {
            // Points into the static table, so it stays valid and is never freed.
            return &parameter;
        }
    }
    return nullptr;
}

CraneParameters DefaultCraneParameters() {
    CraneParameters params = StaticInitialParameters();
    MemoryStore empty;
    // Nothing is stored, so the table's defaults apply.
    LoadCraneParameters(empty, params);
    params.loadMass = 25000.0;
    params.loadCgZ = 0.0;
    return params;
}
