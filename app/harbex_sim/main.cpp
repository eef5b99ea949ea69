// harbex-sim: the crane model without a window. It loads the parameters like start-up, sets the
// load fields like the main window, and ticks like the main window's clock, taking the operator's
// input from a file and writing the trace, the scene log and the final fields.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cli/file_identity.h"
#include "cli/input_error.h"
#include "commands_file.h"
#include "exercise_run.h"
#include "field_capture.h"
#include "options.h"
#include "output_file.h"
#include "parameter_stores.h"
#include "params/crane_parameters.h"
#include "params/error_text.h"
#include "params/number_text.h"
#include "params/qsettings_store.h"
#include "params/setting_keys.h"
#include "quiet_qt.h"
#include "run/command_rows_source.h"
#include "run/run_loop.h"
#include "scene/scene_manager.h"
#include "scene/standin_browser.h"
#include "scene_log.h"
#include "settings_copy.h"
#include "sim/clock_tick.h"
#include "sim/crane_data.h"
#include "sim/motion_watch.h"
#include "sim/readouts.h"
#include "standard_streams.h"
#include "trace_writer.h"

namespace {

// Fills the parameter set from the chosen store with the --set values laid over it.
void LoadParameters(const Options& options, ExerciseRun& exercise) {
    std::unique_ptr<SettingsCopy> copy;
    std::unique_ptr<SettingsStore> base;
    switch (options.source) {
    case Options::Source::kDefaults:
        base = std::make_unique<MemoryStore>();
        break;
    case Options::Source::kSettingsFile: {
        const std::string& path = options.settingsFile;
        std::error_code ignored;
        if (!std::filesystem::exists(path, ignored))
            throw InputError("--settings: no such file " + Quoted(path));
        if (std::filesystem::is_directory(path, ignored))
            throw InputError("--settings: " + Quoted(path) + " is a folder, not a file");
        // Qt's settings read nothing from a pipe or a device: such a file is read whole first
        // (opened once: a pipe gives its content only once).
        if (!std::filesystem::is_regular_file(path, ignored))
            copy = std::make_unique<SettingsCopy>(path);
        else if (!std::ifstream(path))
            throw InputError("--settings: cannot read file " + Quoted(path) + ": " +
                             std::strerror(errno));
        base = std::make_unique<QSettingsStore>(copy ? copy->Path() : path);
        break;
    }
    case Options::Source::kUserStore:
        base = std::make_unique<QSettingsStore>();
        break;
    }
    OverrideStore store(*base);
    for (const auto& [key, value] : options.sets)
        store.Set(key, value);
    LoadCraneParameters(store);
    theCraneParameters.model = options.model;
    exercise.ReadSettings(store);
}

// Makes sure the settings can be written after the run, before anything runs. The save replaces
// the file, so only a regular file (or a link to one) may stand at the path.
void CheckWritable(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw InputError("--save-settings: " + Quoted(path) + " is a folder, not a file");
    const bool existed = std::filesystem::exists(path, ignored);
    if (existed && !std::filesystem::is_regular_file(path, ignored))
        throw InputError("--save-settings: " + Quoted(path) + " is not a regular file");
    if (!existed && std::filesystem::is_symlink(path, ignored))
        throw InputError("--save-settings: " + Quoted(path) + " is a link to nothing");
    // Checked without opening it: nothing is made or removed before the run.
    CheckWritableLater("--save-settings", path);
}

// The system's own save, so that the file holds exactly the parameter set. The file is replaced
// whole or not at all; empty on success, otherwise the reason.
std::string SaveParameters(const std::string& path) {
    QSettingsStore store(path);
    store.ReplaceWholeFileOnCommit();
    SaveCraneParameters(store);
    return store.Commit();
}

// No output may overwrite an input or another output; standard output takes the final fields
// and the "-" outputs.
void CheckFilesApart(const Options& options) {
    std::vector<NamedFile> files;
    if (options.source == Options::Source::kSettingsFile)
        files.push_back({"--settings", options.settingsFile, false});
    if (options.source == Options::Source::kUserStore)
        files.push_back({"the per-user settings", QSettingsStore().FilePath(), false});
    if (!options.commandsFile.empty())
        files.push_back({"--commands", options.commandsFile, false});
    if (!options.exerciseFile.empty())
        files.push_back({"--exercise", options.exerciseFile, false});
    for (const auto& [option, path] :
         {std::pair{"--trace", options.traceFile}, std::pair{"--scene-log", options.sceneLogFile},
          std::pair{"--save-settings", options.saveSettingsFile},
          std::pair{"--score", options.scoreFile}, std::pair{"--history", options.historyFile}}) {
        if (!path.empty() && path != "-")
            files.push_back({option, path, true});
    }
    files.push_back({"standard output", "", true});
    CheckDistinctFiles(files);
}

// The first tick that failed, on standard error; the run goes on and ends with status 1.
class TickErrorLine : public RunObserver {
public:
    void AfterTick(const TickReport& report) override {
        if (report.error.empty())
            return;
        if (!failed_)
            std::fprintf(stderr, "harbex-sim: tick %lld: %s\n", static_cast<long long>(report.tick),
                         OneLine(report.error).c_str());
        failed_ = true;
    }
    bool Failed() const { return failed_; }

private:
    bool failed_ = false;
};

// One warning line when the load's motion runs away; the run and its output go on unchanged.
class RunawayWarning : public RunObserver {
public:
    void AfterTick(const TickReport& report) override {
        if (report.motion != MotionWatch::Change::kBecameUnstable)
            return;
        std::fprintf(stderr,
                     "harbex-sim: warning: tick %lld: the load's motion became unstable at %s s "
                     "(the model's values are no longer finite); a reset restarts it\n",
                     static_cast<long long>(report.tick),
                     FormatFixed(report.simTime, 0, 2).c_str());
    }
};

// What a run reads before its first tick: the operator's input at the start (the stick at rest and
// the load fields' texts), the commands' rows, and its length.
struct RunInput {
    OperatorInput atStart;
    std::vector<CommandRow> rows;
    std::int64_t ticks = 0;
};

RunInput ReadRunInput(const Options& options, ExerciseRun& exercise) {
    RunInput run;
    run.atStart.massText = options.mass;
    run.atStart.cgZText = options.cgz;
    run.ticks = options.ticks;
    exercise.Prepare(run.atStart, run.ticks);
    if (!options.commandsFile.empty())
        run.rows = ReadCommandsFile(options.commandsFile, run.atStart);
    return run;
}

// The run's ticks, as the main window's clock would tick them, with the run's outputs watching
// in the order they were always written: the tick's error line, the scene log's failure, the
// runaway warning, the trace row, the exercise's row. Returns whether a tick failed.
bool RunTicks(RunInput& run, OutputFile& trace, OutputFile& sceneLogFile, ExerciseRun& exercise,
              FieldCapture& fields) {
    // The main window's initialisation: the scene, then the load fields (CG_Z, then Mass).
    standin::StandinBrowser world;
    SceneLog sceneLog(sceneLogFile);
    if (sceneLogFile.IsOpen()) {
        world.SetSendCallback(
            [&sceneLog](std::string_view node, std::string_view field, const float* value,
                        int count) { sceneLog.Record(node, field, value, count); });
    }
    theSceneManager.Initialize(&world, "./hbx.wrl");
    SimulationClock clock;
    SetLoadCgZText(theCraneParameters, clock, run.atStart.cgZText);
    SetLoadMassText(theCraneParameters, clock, run.atStart.massText);
    if (trace.IsOpen())
        WriteTraceHeader(trace);

    RunLoop loop(theCraneParameters, theCraneData, clock, &theSceneManager, &fields);
    CommandRowsSource commands(std::move(run.rows), run.atStart);
    loop.StartAfresh(exercise.StartPose());
    loop.SetSource(&commands);
    loop.SetSlowDownZones(exercise.SlowDownZones());
    TickErrorLine tickErrors;
    RunawayWarning runaway;
    TraceWriter traceRows(trace);
    loop.AddObserver(&tickErrors);
    if (sceneLogFile.IsOpen())
        loop.AddObserver(&sceneLog);
    loop.AddObserver(&runaway);
    if (trace.IsOpen())
        loop.AddObserver(&traceRows);
    loop.AddObserver(&exercise);
    for (std::int64_t tick = 1; tick <= run.ticks && !exercise.EndsRun(); ++tick)
        loop.Tick();
    // The main window's destruction ends the thread's COM use once.
    com::CoUninitialize();
    return tickErrors.Failed();
}

// The texts that the main window's fields would show, each in double quotes.
void WriteFinalFields(const FieldCapture& fields) {
    const std::pair<const char*, int> finalFields[] = {
        {"Length", kReadoutLength}, {"Trolley", kReadoutTrolley}, {"Wagon", kReadoutWagon},
        {"Swing", kReadoutSwing},   {"Skew", kReadoutSkew},       {"Time", kReadoutSimulationTime},
    };
    for (const auto& [label, id] : finalFields)
        WriteStandardOutput(std::string(label) + "=\"" + fields.Text(id) + "\"\n");
    FlushStandardOutput();
}

int Run(const Options& options) {
    CheckFilesApart(options);
    ExerciseRun exercise(options);
    LoadParameters(options, exercise);
    RunInput run = ReadRunInput(options, exercise);
    if (!options.saveSettingsFile.empty())
        CheckWritable(options.saveSettingsFile);
    OutputFile trace;
    OutputFile sceneLogFile;
    if (!options.traceFile.empty())
        trace.Open("--trace", options.traceFile);
    if (!options.sceneLogFile.empty())
        sceneLogFile.Open("--scene-log", options.sceneLogFile);
    // From here on nothing is bad input any more.

    FieldCapture fields;
    const bool tickFailed = RunTicks(run, trace, sceneLogFile, exercise, fields);
    trace.Close();
    sceneLogFile.Close();
    exercise.Finish();
    if (!options.saveSettingsFile.empty()) {
        const std::string why = SaveParameters(options.saveSettingsFile);
        if (!why.empty()) {
            throw WriteError("--save-settings: " + Quoted(options.saveSettingsFile) +
                             " not saved: " + why);
        }
    }
    WriteFinalFields(fields);
    return tickFailed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareStandardStreams();
    SilenceQtMessages();
    try {
        const Options options = ParseOptions(argc, argv);
        if (options.help) {
            WriteStandardOutput(kUsage);
            FlushStandardOutput();
            return 0;
        }
        return Run(options);
    } catch (const InputError& error) {
        std::fprintf(stderr, "harbex-sim: %s\n", OneLine(error.what()).c_str());
        return 2;
    } catch (const WriteError& error) {
        // Ends the run where it happened; what was written so far stays.
        std::fprintf(stderr, "harbex-sim: %s\n", OneLine(error.what()).c_str());
        return 2;
    }
}
