// The simulator window program.
#include <QApplication>

#include <clocale>

#include "harbex_app.h"
#include "scene_control.h"

int main(int argc, char** argv)
{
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
