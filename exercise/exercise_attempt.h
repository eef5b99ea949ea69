// One run of an exercise, the same for both front ends: its start on the crane (controllers, load
// field texts, the model's initial pose), the operator's input through the slow-down zones, and
// the rows it is scored from. harbex-sim and the window call these; neither has its own copy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exercise/exercise.h"
#include "exercise/score.h"
#include "params/crane_parameters.h"
#include "sim/clock_tick.h"
#include "sim/crane_data.h"

// The texts the exercise puts into the Mass and CG_Z fields.
struct LoadFieldTexts {
    std::string mass;
    std::string cgZ;
};

// Starts the exercise on a crane's parameters: its controller choices into the parameter set.
// Returns the field texts. Its start pose (start_pose.h) starts the run afresh.
LoadFieldTexts ApplyExerciseStart(const Exercise& exercise, CraneParameters& params);

// The input a tick passes on: cut back by the slow-down zones when they are on; as given when
// they are off, before the first tick and while a reset is pending.
OperatorInput DrivenInput(const OperatorInput& input, bool slowDownZones, const CraneData& data,
                          const CraneParameters& params);

// The rows of one run of an exercise, from its first tick (1) until it ends: at the end of its
// time limit, once its goal has been met and held, or when the trainee finishes it.
class ExerciseScorer {
public:
    enum class Ending {
        kRunning,
        kTimeUp,    // every tick of the time limit was scored
        kGoalHeld,  // the goal was met and held for the goal's hold time
        kByHand,    // FinishNow
    };

    explicit ExerciseScorer(const Exercise& exercise);

    // After each tick, with the exercise's own tick number and simulated time (both from its
    // start), the row the run made of the tick (none before the model has a state; its tick and
    // time are the run's), the model's data after it and the model the tick ran. Ticks after the
    // end are not scored.
    void AfterTick(std::int64_t tick, double simTime, const std::optional<TraceRow>& runRow,
                   const CraneData& data, SimulationModel model);
    // Ends the run at the last tick scored.
    void FinishNow();

    bool Finished() const { return m_ending != Ending::kRunning; }
    Ending HowEnded() const { return m_ending; }
    std::int64_t Length() const { return m_length; }
    std::int64_t Ticks() const { return m_ticks; }
    const std::vector<ScoreRow>& Rows() const { return m_rows; }

    Score Result() const;
    // The score as harbex-sim --score writes it.
    std::string ResultJson() const;

private:
    const Exercise m_exercise;
    std::int64_t m_length = 0;
    std::int64_t m_ticks = 0;
    std::vector<ScoreRow> m_rows;
    std::vector<SimulationModel> m_models;  // in the order first used
    Ending m_ending = Ending::kRunning;
    std::int64_t m_rowsInBand = 0;  // the last rows in a row whose residual is within the band
};
