// The simulator window program.
#include <QApplication>

#include <clocale>
#include <cstdio>

#include "harbex_app.h"
#include "scene_control.h"

int main(int argc, char** argv)
{
    // The run's files are checked before anything shows: a recording that cannot be read runs
    // nothing.
    try {
        const WindowOptions options = ParseWindowOptions(argc, argv);
        if (options.help) {
            std::fputs(kWindowUsage, stdout);
            return 0;
        }
        theApp.m_runFiles = OpenRunFiles(options);
    } catch (const RunOptionError& error) {
        std::fprintf(stderr, "harbex: %s\n", error.what());
        return 2;
    }

    // Coin draws with legacy OpenGL: the default surface format must be set before the
    // application object exists.
    PrepareSceneSurfaceFormat();
    QApplication application(argc, argv);
    // The application object takes the desktop's locale for the C library; numbers here never
    // go through it, but keep it the C locale anyway.
    std::setlocale(LC_NUMERIC, "C");

    theApp.InitInstance();
    return 0;
}
