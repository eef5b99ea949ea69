// A real runaway scored by harbex-sim: the classic model, full stick into both limits without the
// slow-down zones, runs away within seconds. The score says so and shows no misleading figures.
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_sim.h"

namespace {

TEST(RunawayScore, HasNoPointsAndSaysWhy) {
    for (const char* exercise : {"stop_by_hand", "ship_to_truck_lane_3"}) {
        SimFolder folder;
        folder.Write("full.csv", "tick,x,y,slider,b1,b2,b3,b4,reset\n1,-3,3,10,0,0,0,0,0\n");
        const SimRun run = folder.Run({"--defaults", "--model", "classic", "--exercise",
                                       std::string(HARBEX_EXERCISE_DIR) + "/" + exercise + ".json",
                                       "--commands", "full.csv", "--score", "score.json"},
                                      120);
        ASSERT_EQ(run.exitStatus, 0) << exercise << ": " << run.err;
        ASSERT_NE(run.err.find("became unstable"), std::string::npos) << exercise << ": no runaway";
        const nlohmann::json score = nlohmann::json::parse(folder.Read("score.json"));
        EXPECT_FALSE(score["passed"].get<bool>()) << exercise;
        EXPECT_EQ(score["points"].get<double>(), 0.0) << exercise;
        EXPECT_EQ(score["reasons"][0].get<std::string>().rfind("the load's motion ran away at ", 0),
                  0u)
            << exercise;
        EXPECT_TRUE(score["final_position_error_m"].is_null()) << exercise;
        // The swing before the runaway, not a figure from a few rows after a stop.
        const double swing = score["max_swing_m"].get<double>();
        EXPECT_TRUE(std::isfinite(swing) && swing > 1.0) << exercise << ": " << swing;
        EXPECT_EQ(score["penalties"].back()["reason"], "diverged") << exercise;
    }
}

}  // namespace
