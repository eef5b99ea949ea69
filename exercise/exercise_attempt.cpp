#include "exercise/exercise_attempt.h"

#include "exercise/slow_down_zones.h"
#include "exercise/start_pose.h"

LoadFieldTexts ApplyExerciseStart(const Exercise& exercise, CraneParameters& params,
                                  CraneData& data) {
    ApplyControllers(exercise.start, params);
    data.initialPose = InitialPoseOf(exercise.start);
    return {FieldText(exercise.start.loadMass), FieldText(exercise.start.cgZ)};
}

OperatorInput DrivenInput(const OperatorInput& input, bool slowDownZones, const CraneData& data,
                          const CraneParameters& params) {
    if (slowDownZones) {
        if (const auto drives = DriveReadingOf(data))
            return ApplySlowDownZones(input, *drives, TrolleyRating(params), HoistRating(params));
    }
    return input;
}

ExerciseScorer::ExerciseScorer(const Exercise& exercise)
    : m_exercise(exercise), m_length(ExerciseTicks(exercise)) {}

void ExerciseScorer::AfterTick(std::int64_t tick, double simTime, const CraneData& data) {
    m_ticks = tick;
    if (data.state)
        m_rows.push_back(ScoreRowOf(tick, simTime, *data.state));
}

Score ExerciseScorer::Result() const { return ScoreRun(m_exercise, m_rows); }

std::string ExerciseScorer::ResultJson() const { return ScoreJson(Result()); }
