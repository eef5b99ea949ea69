// The simulator window program.
#include <QApplication>

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "harbex_app.h"
#include "scene_control.h"
#include "window_options.h"

int main(int argc, char** argv)
{
    // Coin draws with legacy OpenGL: the default surface format must be set before the
    // application object exists.
    PrepareSceneSurfaceFormat();
    // Mesa's software rasteriser (llvmpipe) starts a thread per core; for this world, beyond two
    // the threads' hand-over costs more CPU than it saves (at 1280 x 800: 29 frames/s on 1.7
    // cores with two, 48 on 3.4 with fifteen). Other drivers do not read it; a value set by the
    // user is kept.
    if (qEnvironmentVariableIsEmpty("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", "2");
    QApplication application(argc, argv);
    // The application object takes the desktop's locale for the C library; numbers here never
    // go through it, but keep it the C locale anyway.
    std::setlocale(LC_NUMERIC, "C");

    // Qt has taken its own options (-platform, -display, ...) out by now.
    std::vector<std::string> arguments;
    const QStringList given = QApplication::arguments();
    for (qsizetype i = 1; i < given.size(); ++i)
        arguments.push_back(given[i].toStdString());
    std::string error;
    theApp.m_options = ParseWindowOptions(arguments, &error);
    if (!error.empty()) {
        std::cerr << "harbex: " << error << "\n" << WindowOptionsHelp();
        return 2;
    }
    if (theApp.m_options.help) {
        std::cout << WindowOptionsHelp();
        return 0;
    }

    theApp.InitInstance();
    return 0;
}
