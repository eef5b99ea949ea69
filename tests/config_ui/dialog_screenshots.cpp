// Renders the configuration and cabling geometry dialogs, and the main window's template, to PNG
// files for a look by eye: dialog_screenshots <configuration.png> <cabling.png> [main.png].
#include <QApplication>
#include <QPixmap>

#include <cstdio>

#include "config_ui/cable_geom.h"
#include "config_ui/hb_config.h"
#include "params/crane_parameters.h"
#include "params/memory_store.h"

namespace {

bool Shoot(TemplateDialog& dialog, const char* path) {
    dialog.show();
    QApplication::processEvents();
    const bool saved = dialog.grab().save(QString::fromLocal8Bit(path), "PNG");
    dialog.hide();
    if (!saved) {
        std::fprintf(stderr, "cannot write %s\n", path);
    }
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <configuration.png> <cabling.png> [main.png]\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    MemoryStore emptyStore;
    LoadCraneParameters(emptyStore);  // every default
    bool ok = true;
    {
        CHBConfig configuration;
        ok = Shoot(configuration, argv[1]) && ok;
    }
    {
        CCableGeom cablingGeometry;
        ok = Shoot(cablingGeometry, argv[2]) && ok;
    }
    if (argc > 3) {
        TemplateDialog mainWindow(res::kMainWindowTemplate);
        ok = Shoot(mainWindow, argv[3]) && ok;
    }
    return ok ? 0 : 1;
}
