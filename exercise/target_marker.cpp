#include "exercise/target_marker.h"

#include "params/crane_limits.h"
#include "params/number_text.h"

namespace {

// The container about its reference point: 2.44 m along the travel, 12.72 m across, from 2.38 m
// below to 0.22 m above; the reference hangs about 0.84 m below the cable length under the
// anchors: the attachments and the static stretch.
constexpr double kHalfAlong = 1.22;
constexpr double kHalfAcross = 6.36;
constexpr double kBelowReference = 2.38;
constexpr double kAboveReference = 0.22;
constexpr double kReferenceUnderCables = kAnchorHeight - 0.84;
// The pad on the quay.
constexpr double kPadBottom = 0.02;
constexpr double kPadTop = 0.12;

std::string Number(double v) { return FormatSignificant(v, 7); }

}  // namespace

std::string TargetMarkerVrml(const Exercise& exercise) {
    const ExerciseGoal& goal = exercise.goal;
    if (goal.kind != GoalKind::kReach || !goal.trolley)
        return {};
    const double x0 = goal.trolley->min - kHalfAlong;
    const double x1 = goal.trolley->max + kHalfAlong;
    double z0 = kPadBottom;
    double z1 = kPadTop;
    if (goal.hoistLength) {
        z0 = kReferenceUnderCables - goal.hoistLength->max - kBelowReference;
        z1 = kReferenceUnderCables - goal.hoistLength->min + kAboveReference;
    }
    return "#VRML V2.0 utf8\n"
           "Transform { rotation 1 0 0 -1.5707963 children Transform { translation " +
           Number((x0 + x1) / 2) + " 0 " + Number((z0 + z1) / 2) +
           " children Shape { appearance Appearance { material Material { diffuseColor 0.1 0.85 "
           "0.2 "
           "emissiveColor 0.05 0.45 0.1 transparency 0.55 } } geometry Box { size " +
           Number(x1 - x0) + " " + Number(2 * kHalfAcross) + " " + Number(z1 - z0) + " } } } }\n";
}
