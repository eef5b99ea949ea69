// harbex-world-check WORLD: reads a world and draws it once, out of sight, and ends. The window
// runs it before reading a world itself; a world that crashes it is not read there.
#include <cstdio>

#include <QApplication>

#include "scene/browser/shader_cache.h"
#include "scene/browser/vrml_browser_widget.h"
#include "scene/browser/world_check.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: harbex-world-check WORLD\n");
        return 2;
    }
    VrmlBrowserWidget::PrepareSurfaceFormat();
    vrmlview::TurnShaderCacheOffIfUnwritable();
    QApplication application(argc, argv);
    return vrmlview::CheckWorldHere(QString::fromLocal8Bit(argv[1]));
}
