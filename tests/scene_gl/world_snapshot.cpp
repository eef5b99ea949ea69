// harbex-world-snapshot: draws the crane world as the simulation poses it and saves pictures
// from both viewpoints, at the initial pose and while the trolley travels toward the sea.
//   harbex-world-snapshot [OUTPUT-PREFIX [WORLD]]   (default /tmp/view and ./hbx.wrl)
// Needs a display; run it under xvfb-run.
#include <cstdint>
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QString>

#include "params/crane_parameters.h"
#include "params/persisted_parameters.h"
#include "scene/browser/vrml_browser_widget.h"
#include "scene/scene_manager.h"
#include "sim/simulation_step.h"

namespace {

void Settle() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 150)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool Save(VrmlBrowserWidget& view, int viewpoint, const QString& file) {
    view.BindViewpoint(viewpoint);
    Settle();
    const bool saved = view.grabFramebuffer().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

void Run(int ticks, float trolleyCommand) {
    const std::int32_t buttons[4] = {0, 0, 0, 0};
    for (int i = 0; i < ticks; ++i)
        SimulationStep(0.02, 3, 0.0f, trolleyCommand, buttons, 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    VrmlBrowserWidget::PrepareSurfaceFormat();
    QApplication app(argc, argv);
    const QString prefix = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/view");
    const QByteArray world = argc > 2 ? QByteArray(argv[2]) : QByteArray("./hbx.wrl");

    VrmlBrowserWidget view;
    view.resize(1280, 800);
    view.show();
    if (!theSceneManager.Initialize(&view, world.constData())) {
        std::fprintf(stderr, "%s\n", qPrintable(view.FailureText()));
        return 1;
    }

    theCraneParameters = DefaultCraneParameters();
    bool ok = true;
    // Every viewpoint, named by the first word of its description.
    const auto saveAll = [&](const QString& pose) {
        const QStringList viewpoints = view.ViewpointDescriptions();
        for (int i = 0; i < viewpoints.size(); ++i) {
            const QString name = viewpoints[i].section(QLatin1Char(':'), 0, 0).toLower();
            ok &= Save(view, i, prefix + "-" + pose + (i == 0 ? QString() : "-" + name) + ".png");
        }
    };
    Run(1, 0.0f);
    saveAll(QStringLiteral("initial"));
    // The trolley drives toward the sea at 0.15 m per tick, then the load swings behind it.
    Run(150, -0.15f);
    saveAll(QStringLiteral("moving"));
    return ok ? 0 : 1;
}
