#include "config_ui/runaway_values.h"

#include <cmath>

#include "params/crane_parameters.h"
#include "params/persisted_parameters.h"

namespace {

// With the cables' default stiffness and damping a lighter load swings up without bound.
constexpr double kLightestLoad = 651.0;

// The load fields, which the settings store does not keep, by the names of their controls.
struct NamedLoadField {
    const char* name;
    double CraneParameters::*field;
};

constexpr NamedLoadField kLoadFields[] = {
    {"Mass", &CraneParameters::loadMass},
    {"CG_Z", &CraneParameters::loadCgZ},
};

void AddIfNotFinite(std::vector<RunawayValue>& values, const char* name, double value) {
    if (!std::isfinite(value))
        values.push_back({name, "is not a finite number"});
}

}  // namespace

std::vector<RunawayValue> ValuesThatRunAway(const CraneParameters& p) {
    std::vector<RunawayValue> values;
    // Every number of the persisted table (its whole-number choices cannot run away), then the
    // load fields.
    for (const PersistedParameter& parameter : kPersistedParameters) {
        if (parameter.number)
            AddIfNotFinite(values, parameter.key, p.*parameter.number);
    }
    for (const NamedLoadField& field : kLoadFields)
        AddIfNotFinite(values, field.name, p.*field.field);
    if (std::isfinite(p.ks) && p.ks <= 0.0)
        values.push_back({"KS", "is zero or below"});
    if (std::isfinite(p.ds) && p.ds <= 0.0)
        values.push_back({"DS", "is zero or below"});
    if (std::isfinite(p.loadMass) && p.loadMass < kLightestLoad)
        values.push_back({"Mass", "is below 651 kg"});
    return values;
}

std::string DescribeRunaway(const std::vector<RunawayValue>& values) {
    std::string text;
    for (const RunawayValue& value : values) {
        if (!text.empty())
            text += "; ";
        text += value.name + " " + value.why;
    }
    return text;
}

bool Names(const std::vector<RunawayValue>& values, const std::string& name) {
    for (const RunawayValue& value : values) {
        if (value.name == name)
            return true;
    }
    return false;
}
