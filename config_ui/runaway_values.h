// Parameter values with which the model's load motion runs away (its numbers grow without bound
// and end as not-a-number): the dialogs mark them and still take them, since the model is
// as written.
#pragma once

#include <string>
#include <vector>

struct CraneParameters;

struct RunawayValue {
    std::string name;  // "KS", "Mass", ...
    std::string why;   // "is zero or below", ...
};

// The values of the parameter set that make the load's motion unstable from the start or within
// a few hundred ticks: no cable stiffness or damping, a load too light for the cables, a value
// that is not a finite number.
std::vector<RunawayValue> ValuesThatRunAway(const CraneParameters& parameters);

// One line for the operator: "KS is zero or below; Mass is below 651 kg".
std::string DescribeRunaway(const std::vector<RunawayValue>& values);

// Whether the values name this parameter.
bool Names(const std::vector<RunawayValue>& values, const std::string& name);
