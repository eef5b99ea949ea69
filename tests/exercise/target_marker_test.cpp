// The target marker: where the container must end up, from the goal's windows.
#include "exercise/target_marker.h"

#include <string>

#include <gtest/gtest.h>

#include "exercise/exercise_file.h"

namespace {

struct Case {
    const char* file;
    const char* placed;  // empty: no marker
};

TEST(TargetMarker, BoxOverTheGoalsWindowsOrNoneWithoutAPlaceToReach) {
    const Case cases[] = {
        // Trolley 3.3..3.9 widened by 1.22 either side; the container's heights at hoist 41.5
        // (bottom 0.78) and 40.5 (top 4.38).
        {"ship_to_truck_lane_3.json", "translation 3.6 0 2.58 children"},
        // No hoist window: a pad on the quay.
        {"skew_correction.json", "translation -3.6 0 0.07 children"},
        {"stop_by_hand.json", ""},
        {"stop_with_swing_control.json", ""},
    };
    for (const Case& c : cases) {
        const std::string vrml =
            TargetMarkerVrml(LoadExerciseFile(std::string(HARBEX_EXERCISE_DIR) + "/" + c.file));
        if (*c.placed == '\0') {
            EXPECT_EQ(vrml, "") << c.file;
            continue;
        }
        EXPECT_EQ(vrml.rfind("#VRML V2.0 utf8\n", 0), 0u) << c.file;
        EXPECT_NE(vrml.find("rotation 1 0 0 -1.5707963"), std::string::npos) << vrml;
        EXPECT_NE(vrml.find(c.placed), std::string::npos) << vrml;
    }
    const Exercise lane3 =
        LoadExerciseFile(std::string(HARBEX_EXERCISE_DIR) + "/ship_to_truck_lane_3.json");
    EXPECT_NE(TargetMarkerVrml(lane3).find("size 3.04 12.72 3.6 "), std::string::npos)
        << TargetMarkerVrml(lane3);
}

}  // namespace
