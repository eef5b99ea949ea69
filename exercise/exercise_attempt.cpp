/*
 * Turns a run into score rows one tick at a time and decides when it ends. ApplyExerciseStart
 * comes before the run, DrivenInput shapes the input of a tick and AfterTick records its outcome.
 * Once an ending is set the rows stay as they are, and Result scores whatever they hold at that
 * moment.
 */
#include "exercise/exercise_attempt.h"

#include <algorithm>

#include "exercise/slow_down_zones.h"
#include "exercise/start_pose.h"

LoadFieldTexts ApplyExerciseStart(const Exercise& exercise, CraneParameters& params) {
    ApplyControllers(exercise.start, params);
    return {FieldText(exercise.start.loadMass), FieldText(exercise.start.cgZ)};
}

OperatorInput DrivenInput(const OperatorInput& input, bool slowDownZones, const CraneData& data,
                          const CraneParameters& params) {
    if (slowDownZones) {
        // DriveReadingOf may give nothing; the input then passes unchanged, as with the zones off.
        if (const auto drives = DriveReadingOf(data))
            return ApplySlowDownZones(input, *drives, TrolleyRating(params), HoistRating(params));
    }
    return input;
}

ExerciseScorer::ExerciseScorer(const Exercise& exercise)
    : m_exercise(exercise), m_length(ExerciseTicks(exercise)) {}

void ExerciseScorer::AfterTick(std::int64_t tick, double simTime,
                               const std::optional<TraceRow>& runRow, const CraneData& data,
                               SimulationModel model) {
    if (Finished())
        return;
    m_ticks = tick;
    if (runRow && data.state) {
        // The run's row of the tick, on the exercise's own clock.
        ScoreRow row{*runRow, data.state->trolleySpeed};
        row.trace.tick = tick;
        row.trace.time = simTime;
        m_rows.push_back(row);
        // One row outside the band starts the count again from 0: 3 rows inside, 1 outside and 2
        // inside leave 2.
        m_rowsInBand = ResidualSwing(row.trace) <= m_exercise.goal.band ? m_rowsInBand + 1 : 0;
    }
    if (std::find(m_models.begin(), m_models.end(), model) == m_models.end())
        m_models.push_back(model);

    // Checked before the goal, so a goal held on the very last tick still ends as kTimeUp; Result
    // can pass all the same.
    if (m_ticks >= m_length) {
        m_ending = Ending::kTimeUp;
        return;
    }
    // Scored in full only while the load has been in the band for the hold time, which the goal
    // needs in any case.
    const double inBandTime = static_cast<double>(m_rowsInBand) * kTickTime;
    // The 1e-9 absorbs rounding in the product of rows and tick time.
    if (!m_rows.empty() && inBandTime + 1e-9 >= m_exercise.goal.hold &&
        GoalHeld(m_exercise, ScoreRun(m_exercise, m_rows), m_rows.back().trace.time))
        m_ending = Ending::kGoalHeld;
}

void ExerciseScorer::FinishNow() {
    if (!Finished())
        m_ending = Ending::kByHand;
}

Score ExerciseScorer::Result() const {
    Score score = ScoreRun(m_exercise, m_rows);
    for (SimulationModel model : m_models)
        score.model += (score.model.empty() ? "" : "+") + std::string(ModelName(model));
    return score;
}

std::string ExerciseScorer::ResultJson() const { return ScoreJson(Result()); }
