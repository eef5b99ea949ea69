// The simulator window program.
#include <QApplication>
#include <QFileInfo>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/input_error.h"
#include "exercise/exercise_file.h"
#include "exercise/start_pose.h"
#include "params/error_text.h"
#include "scene/browser/shader_cache.h"
#include "scene/browser/vrml_browser_widget.h"
#include "window/harbex_app.h"
#include "window/run_files.h"
#include "window/scene_control.h"
#include "window/window_options.h"

namespace {

// Our own options; Qt's single-dash ones (-platform NAME, -reverse, ...) and their values are
// left to Qt, which takes them when the application object is made.
std::vector<std::string> OwnArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-') {
            if (i + 1 < argc && argv[i + 1][0] != '-')
                ++i;
            continue;
        }
        arguments.push_back(argument);
    }
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    // The command line and its files are checked before anything shows, so that no display is
    // needed to hear what is wrong: a recording that cannot be read runs nothing. Each line is
    // made one line, cut when long, as harbex-sim's are.
    const auto refuse = [](const std::string& what) {
        std::cerr << "harbex: " << OneLine(what) << "\n";
        return 2;
    };
    std::string error;
    theApp.m_options = ParseWindowOptions(OwnArguments(argc, argv), &error);
    if (!error.empty())
        return refuse(error + " (see --help)");
    if (theApp.m_options.help) {
        std::cout << WindowOptionsHelp();
        return std::cout.flush() ? 0 : 2;
    }
    // No file the run writes may be one it reads or another it writes, before any is opened.
    try {
        theFilesInUse = FilesOfRun(theApp.m_options, FindRunPlaces(ProgramResourceFolder()));
        theFilesInUse.CheckApart();
    } catch (const InputError& clash) {
        return refuse(clash.what());
    }
    // An exercise that cannot be read is refused here, with its one line; a recording to replay
    // then starts from its load texts.
    OperatorInput atStart;
    if (!theApp.m_options.exercise.empty()) {
        try {
            const Exercise exercise = LoadExerciseFile(theApp.m_options.exercise);
            atStart.massText = FieldText(exercise.start.loadMass);
            atStart.cgZText = FieldText(exercise.start.cgZ);
        } catch (const ExerciseError& failure) {
            return refuse(std::string("--exercise: ") + failure.what());
        }
    }
    try {
        theApp.m_runFiles = OpenRunFiles(theApp.m_options, atStart);
    } catch (const RunOptionError& failure) {
        return refuse(failure.what());
    }

    // Coin draws with legacy OpenGL: the default surface format must be set before the
    // application object exists.
    PrepareSceneSurfaceFormat();
    // Mesa's software rasteriser (llvmpipe) starts a thread per core; for this world, beyond two
    // the threads' hand-over costs more CPU than it saves (at 1280 x 800: 29 frames/s on 1.7
    // cores with two, 48 on 3.4 with fifteen). Other drivers do not read it; a value set by the
    // user is kept.
    if (qEnvironmentVariableIsEmpty("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", "2");
    // Mesa's shader cache on a full or unwritable file system ends the program with SIGBUS.
    vrmlview::TurnShaderCacheOffIfUnwritable();
    QApplication application(argc, argv);
    // The application object takes the desktop's locale for the C library; numbers here never
    // go through it, but keep it the C locale anyway.
    std::setlocale(LC_NUMERIC, "C");

    // A world still being read when the window closes is left to its thread (settings and run
    // files are saved by then): the program ends at once, without Coin's clean-up.
    VrmlBrowserWidget::LeaveReadsBehindWhenClosed();
    // A world that crashes the reader then costs the world, not the run.
    const QString checker =
        QCoreApplication::applicationDirPath() + QStringLiteral("/harbex-world-check");
    if (QFileInfo(checker).isExecutable())
        VrmlBrowserWidget::CheckWorldsApart({checker});
    theApp.InitInstance();
    if (VrmlBrowserWidget::ReadWasLeftBehind()) {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::quick_exit(0);
    }
    return 0;
}
