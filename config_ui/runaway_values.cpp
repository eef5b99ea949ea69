#include "config_ui/runaway_values.h"

#include <cmath>

#include "params/crane_parameters.h"

namespace {

// With the cables' default stiffness and damping a lighter load swings up without bound.
constexpr double kLightestLoad = 651.0;

struct NamedValue {
    const char* name;
    double CraneParameters::*parameter;
};

constexpr NamedValue kNumbers[] = {
    {"WXACCEL", &CraneParameters::wxAccel}, {"WXVELOC", &CraneParameters::wxVeloc},
    {"WXMAX", &CraneParameters::wxMax},     {"WXMIN", &CraneParameters::wxMin},
    {"TXACCEL", &CraneParameters::txAccel}, {"TXVELOC", &CraneParameters::txVeloc},
    {"TXMAX", &CraneParameters::txMax},     {"TXMIN", &CraneParameters::txMin},
    {"CLACCEL", &CraneParameters::clAccel}, {"CLVELOC", &CraneParameters::clVeloc},
    {"CLMAX", &CraneParameters::clMax},     {"CLMIN", &CraneParameters::clMin},
    {"A12", &CraneParameters::a12},         {"A23", &CraneParameters::a23},
    {"A14", &CraneParameters::a14},         {"C12", &CraneParameters::c12},
    {"C23", &CraneParameters::c23},         {"C14", &CraneParameters::c14},
    {"KS", &CraneParameters::ks},           {"DS", &CraneParameters::ds},
    {"Mass", &CraneParameters::loadMass},   {"CG_Z", &CraneParameters::loadCgZ},
};

}  // namespace

std::vector<RunawayValue> ValuesThatRunAway(const CraneParameters& p) {
    std::vector<RunawayValue> values;
    for (const NamedValue& value : kNumbers) {
        if (!std::isfinite(p.*value.parameter))
            values.push_back({value.name, "is not a finite number"});
    }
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
