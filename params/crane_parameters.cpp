// The process-wide parameter set and its load and save against the settings store.
#include "params/crane_parameters.h"

#include <cmath>
#include <string>
#include <string_view>

#include "params/millimetres.h"
#include "params/number_text.h"
#include "params/persisted_parameters.h"
#include "params/settings_store.h"

CraneParameters theCraneParameters = StaticInitialParameters();

namespace {

// Not owned: whoever sets it keeps the store alive for as long as the no-argument forms may run.
// While it is null they do nothing.
SettingsStore* currentStore = nullptr;

// The general form, except that an infinity is written as a text that reads back as infinity.
std::string NumberText(double v, int digits) {
    // GeneralForm would write "inf", which has no digits, so TextToNumber would load it as 0. The
    // exponent 999 is beyond a double's range, and TextToNumber turns that overflow into infinity
    // with its sign.
    if (std::isinf(v)) {
        return v < 0 ? "-1.e+999" : "1.e+999";
    }
    return GeneralForm(v, digits);
}

}  // namespace

void LoadCraneParameters(SettingsStore& store, CraneParameters& params) {
    for (const PersistedParameter& p : kPersistedParameters) {
        switch (p.storedAs) {
        case StoredAs::kNumberText:
            // A text that does not start with a number gives 0 here, not the default's value.
            params.*p.number = TextToNumber(store.GetString(p.section, p.key, p.defaultText));
            break;
        case StoredAs::kMillimetres:
            params.*p.number =
                MetresFromMillimetres(store.GetInt(p.section, p.key, p.defaultNumber));
            break;
        case StoredAs::kWholeNumber:
            // The store's unsigned number reinterpreted: all 32 bits set is -1.
            params.*p.whole =
                static_cast<std::int32_t>(store.GetInt(p.section, p.key, p.defaultNumber));
            break;
        }
    }
}

void SaveCraneParameters(SettingsStore& store, const CraneParameters& params) {
    // Sections go out in the order of kSaveSectionOrder and, within each, parameters in table
    // order. A parameter whose section is not in that list would still be loaded but never saved.
    for (const char* section : kSaveSectionOrder) {
        for (const PersistedParameter& p : kPersistedParameters) {
            // Compared as text, since equal section names need not share one address.
            if (std::string_view(p.section) != section) {
                continue;
            }
            switch (p.storedAs) {
            case StoredAs::kNumberText:
                store.WriteString(p.section, p.key, NumberText(params.*p.number, p.digits));
                break;
            case StoredAs::kMillimetres:
                // The counterpart of the unsigned read in LoadCraneParameters: 12.5 m is written
                // as 12500 and loads as 12.5 again.
                store.WriteInt(p.section, p.key, MillimetreBits(params.*p.number));
                break;
            case StoredAs::kWholeNumber:
                store.WriteInt(p.section, p.key, params.*p.whole);
                break;
            }
        }
    }
}

void LoadCraneParameters(SettingsStore& store) { LoadCraneParameters(store, theCraneParameters); }

void SaveCraneParameters(SettingsStore& store) { SaveCraneParameters(store, theCraneParameters); }

void SetCurrentSettingsStore(SettingsStore* store) { currentStore = store; }

SettingsStore* CurrentSettingsStore() { return currentStore; }

void LoadCraneParameters() {
    if (currentStore != nullptr) {
        LoadCraneParameters(*currentStore);
    }
}

void SaveCraneParameters() {
    if (currentStore != nullptr) {
        SaveCraneParameters(*currentStore);
    }
}
