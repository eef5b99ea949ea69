// The main window with the real 3-D view under Xvfb while a large world is read: the clock ticks
// and Esc ends the run before the world is in.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "input/joystick_device.h"
#include "params/crane_parameters.h"
#include "params/persisted_parameters.h"
#include "scene/browser/vrml_browser_widget.h"
#include "sim/crane_data.h"
#include "window/harbex_dlg.h"
#include "window/scene_control.h"

namespace {

// A stick at rest.
class RestingStick : public JoystickDevice {
public:
    std::uint32_t Read(std::uint32_t number, JoystickSample& out) override {
        if (number != 0)
            return kJoystickInvalidNumber;
        out = JoystickSample{32768, 32768, 32768, 0};
        return kJoystickOk;
    }
};

// Near the node limit: 33,000 boxes (99,001 nodes), read for a good part of a second or more.
QByteArray LargeWorld() {
    QByteArray text("#VRML V2.0 utf8\nGroup { children [\n");
    for (int i = 0; i < 33000; ++i)
        text += "Transform { translation " + QByteArray::number(i % 100) + " " +
                QByteArray::number(i / 100 % 100) + " 0 children Shape { geometry Box {} } }\n";
    text += "] }\n";
    return text;
}

TEST(WindowWhileAWorldLoads, ClockTicksAndEscEndsTheRun) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        QFile world(folder.filePath("hbx.wrl"));
        ASSERT_TRUE(world.open(QIODevice::WriteOnly));
        world.write(LargeWorld());
    }
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    theCraneParameters = DefaultCraneParameters();
    theCraneData = CraneData{};

    RestingStick stick;
    auto window = std::make_unique<CHarbexDlg>(stick, MakeBrowserControl);
    VrmlBrowserWidget* view = nullptr;
    int ticksWhileLoading = 0;
    double lastTime = -1.0;
    bool loadingAtEsc = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        view = qobject_cast<VrmlBrowserWidget*>(window->SceneView());
        if (!view || !view->IsLoading())
            return;
        if (window->SimTime() > lastTime) {
            lastTime = window->SimTime();
            ++ticksWhileLoading;
        }
        if (ticksWhileLoading == 4) {
            loadingAtEsc = true;
            QTest::keyClick(window.get(), Qt::Key_Escape);
        }
    });
    watch.start();
    // The modal run starts the read in its initialisation and goes on while it lasts.
    window->exec();
    watch.stop();

    EXPECT_FALSE(window->isVisible());
    EXPECT_GE(ticksWhileLoading, 4);
    EXPECT_TRUE(loadingAtEsc) << "the world was in before the clock had ticked four times";
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsLoading());
    // The window goes with its view, which waits for the read.
    window.reset();
    QDir::setCurrent(previous);
}

}  // namespace
