// The clock tick: the operator's input turned into the step's commands (stick scaling, buttons,
// slider angle), the step it runs, the simulated time, the load field texts and Reset.
#include <cstdint>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "params/number_text.h"
#include "sim/clock_tick.h"
#include "sim/simulation_step.h"
#include "sim_test_support.h"

namespace {

// The step's commands for an input, written out as the clock must pass them.
struct MappingRow {
    const char* name;
    double x;
    double y;
    std::int32_t slider;
    std::int32_t buttons[4];
    float hoistCommand;    // x / 6 in double, then rounded to float
    float trolleyCommand;  // y / 3 in double, then rounded to float
    double skewCommand;    // slider / 180 x 3.14159265358979, in this order
};

void PrintTo(const MappingRow& row, std::ostream* os) { *os << row.name; }

const MappingRow kMappingRows[] = {
    {"at rest", 0.0, 0.0, 0, {0, 0, 0, 0}, 0.0f, 0.0f, 0.0},
    // -0.9 / 3 rounds to -0.300000012f; in float it would be -0.299999982f. 9 degrees differs in
    // the last bit from 9 x pi / 180.
    {"hoisting in, trolley out",
     0.6,
     -0.9,
     9,
     {1, 0, 1, 0},
     0.100000001f,
     -0.300000012f,
     0.15707963267948952},
    {"hoisting out, odd stick",
     -0.9,
     0.123456789,
     -10,
     {1, 1, 1, 1},
     -0.150000006f,
     0.0411522612f,
     -0.17453292519943278},
    {"full stick", 1.0, -1.0, 3, {0, 1, 0, 1}, 0.166666672f, -0.333333343f, 0.052359877559829834},
};

OperatorInput InputOf(const MappingRow& row) {
    OperatorInput input;
    input.x = row.x;
    input.y = row.y;
    input.slider = row.slider;
    for (int b = 0; b < 4; ++b) {
        input.buttons[b] = row.buttons[b];
    }
    return input;
}

// What a tick leaves in the crane, every value the commands reach.
std::vector<double> Snapshot(CraneState& s) {
    return {s.trolleyDrivePos,
            s.trolleySpeed,
            s.hoistLength,
            s.hoistSpeed,
            s.skewControlActive ? 1.0 : 0.0,
            s.wagonShift,
            s.wagonPos,
            s.wagonSpeed,
            s.loadPos(0, 0),
            s.loadPos(1, 0),
            s.loadPos(2, 0),
            s.angles(0, 0),
            s.angles(1, 0),
            s.angles(2, 0),
            s.swingAngle};
}

// Every button matters: skew on button 1 held, sway on 2 and swing on 3 released.
CraneParameters WithAllControllers() {
    CraneParameters params = simtest::DefaultParameters();
    simtest::UseAllControllers(params);
    return params;
}

class ClockTickMapping : public ::testing::TestWithParam<MappingRow> {};

TEST_P(ClockTickMapping, GivesTheStepItsCommands) {
    const MappingRow& row = GetParam();
    const StepCommands commands = StepCommandsFor(InputOf(row));
    EXPECT_EQ(commands.hoistCommand, row.hoistCommand);
    EXPECT_EQ(commands.trolleyCommand, row.trolleyCommand);
    EXPECT_EQ(commands.skewCommand, row.skewCommand);
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(commands.buttons[b], row.buttons[b]) << "button " << b + 1;
    }
}

// The tick runs the step with those commands, 3 sub-steps of 0.02 s, and counts 0.06 s on; the
// step's read-outs and then the time go to the dialog the tick is given.
TEST_P(ClockTickMapping, RunsTheStepAsADirectCallWould) {
    const MappingRow& row = GetParam();
    constexpr int kTicks = 4;

    CraneParameters params = WithAllControllers();
    CraneData ticked;
    SimulationClock clock;
    simtest::RecordingDialog tickDialog;
    const OperatorInput input = InputOf(row);
    for (int tick = 0; tick < kTicks; ++tick) {
        ClockTick(params, ticked, nullptr, &tickDialog, clock, input);
    }
    EXPECT_EQ(clock.simTime, 0.06 + 0.06 + 0.06 + 0.06);
    EXPECT_EQ(tickDialog.fields[kReadoutSimulationTime], "  0.24");

    CraneData stepped;
    simtest::RecordingDialog stepDialog;
    for (int tick = 0; tick < kTicks; ++tick) {
        SimulationStep(params, stepped, nullptr, &stepDialog, 0.02, 3, row.hoistCommand,
                       row.trolleyCommand, row.buttons, row.skewCommand);
        stepDialog.SetFieldText(kReadoutSimulationTime, FormatFixed(0.06 * (tick + 1), 6, 2));
    }
    EXPECT_EQ(Snapshot(*ticked.state), Snapshot(*stepped.state));
    EXPECT_EQ(tickDialog.writes, stepDialog.writes);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ClockTickMapping, ::testing::ValuesIn(kMappingRows));

// The same operator with the skew command or the buttons left out ends elsewhere, so the
// comparison above sees each of them.
TEST(ClockTick, SkewCommandAndButtonsEachMoveTheCrane) {
    const MappingRow& row = kMappingRows[1];
    const std::int32_t released[4] = {0, 0, 0, 0};
    const CraneParameters params = WithAllControllers();
    auto run = [&row, &params](const std::int32_t* buttons, double skew) {
        CraneData data;
        for (int tick = 0; tick < 4; ++tick) {
            SimulationStep(params, data, nullptr, nullptr, 0.02, 3, row.hoistCommand,
                           row.trolleyCommand, buttons, skew);
        }
        return Snapshot(*data.state);
    };
    const std::vector<double> full = run(row.buttons, row.skewCommand);
    EXPECT_NE(full, run(row.buttons, 0.0));
    EXPECT_NE(full, run(released, row.skewCommand));
}

class ClockTickInput : public ::testing::Test {
protected:
    void Tick(const OperatorInput& input) {
        ClockTick(params, data, nullptr, nullptr, clock, input);
    }

    CraneParameters params = simtest::DefaultParameters();
    CraneData data;
    SimulationClock clock;
};

// A field text is converted when it differs from the one in force, as its change handler does.
TEST_F(ClockTickInput, FieldTextsApplyWhenTheyChange) {
    OperatorInput input;
    input.massText = "30000x";
    input.cgZText = "1.5";
    Tick(input);
    EXPECT_EQ(params.loadMass, 30000.0);
    EXPECT_EQ(params.loadCgZ, 1.5);
    EXPECT_EQ(clock.massText, "30000x");

    // Unchanged texts leave the values alone.
    params.loadMass = 1.0;
    params.loadCgZ = 2.0;
    Tick(input);
    EXPECT_EQ(params.loadMass, 1.0);
    EXPECT_EQ(params.loadCgZ, 2.0);

    input.massText = "abc";
    Tick(input);
    EXPECT_EQ(params.loadMass, 0.0);
    EXPECT_EQ(params.loadCgZ, 2.0);
}

TEST_F(ClockTickInput, FieldHandlersSetTheValueAndTheTextInForce) {
    SetLoadMassText(params, clock, "1.5e4");
    SetLoadCgZText(params, clock, "-0.75");
    EXPECT_EQ(params.loadMass, 15000.0);
    EXPECT_EQ(params.loadCgZ, -0.75);
    EXPECT_EQ(clock.massText, "1.5e4");
    EXPECT_EQ(clock.cgZText, "-0.75");
}

TEST_F(ClockTickInput, ResetRestartsThePoseBeforeTheStep) {
    OperatorInput input;
    input.y = -1.0;  // trolley out at full speed
    for (int tick = 0; tick < 20; ++tick) {
        Tick(input);
    }
    ASSERT_GT(data.state->trolleyDrivePos, 11.0);
    input.y = 0.0;
    input.reset = true;
    Tick(input);
    EXPECT_TRUE(data.stateInitialised);
    EXPECT_EQ(data.state->trolleyPos, 10.0);
    EXPECT_EQ(data.state->trolleyDrivePos, 10.0);
    // The time counts on.
    EXPECT_NEAR(clock.simTime, 21 * 0.06, 1e-12);
}

TEST_F(ClockTickInput, WithoutAWindowTheTimeStillAdvances) {
    Tick(OperatorInput{});
    EXPECT_EQ(clock.simTime, 0.06);
}

}  // namespace
