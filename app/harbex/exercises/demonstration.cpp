/*
 * Plays a recorded commands file as a run's input. The constructor reads and parses the whole
 * file, so a bad one is refused with an exception before any tick is played.
 */
#include "exercises/demonstration.h"

#include <QDir>
#include <QFileInfo>

#include <sstream>
#include <stdexcept>
#include <string>

#include "input/commands_format.h"
#include "params/error_text.h"
#include "params/setting_keys.h"

QString CDemonstration::PathFor(const QString& exercisePath) {
    const QFileInfo exercise(exercisePath);
    // completeBaseName() drops only the last suffix: "lift.v2.json" looks for "lift.v2.demo.csv".
    const QFileInfo demo(
        exercise.dir().filePath(exercise.completeBaseName() + QStringLiteral(".demo.csv")));
    return demo.isFile() ? demo.absoluteFilePath() : QString();
}

CDemonstration::CDemonstration(const QString& path, const OperatorInput& atStart) {
    const std::string file = path.toStdString();
    std::istringstream in;
    try {
        in.str(ReadCommandsText(file));
    } catch (const CommandsReadError& error) {
        throw std::runtime_error(Quoted(file) + " " + error.what());
    }
    Commands commands;
    try {
        commands = ParseCommands(in, atStart, SettingProblem);
    } catch (const CommandsFormatError& error) {
        throw std::runtime_error(file + ":" + std::to_string(error.line) + ": " + error.what());
    }
    m_rows.emplace(std::move(commands.rows), atStart);
}

OperatorInput CDemonstration::Next(std::int64_t /*tick*/,
                                   std::vector<SettingAssignment>& settings) {
    // Counted up before use, so the first call asks for tick 1 whatever number the run has
    // reached.
    return m_rows->Next(++m_tick, settings);
}
