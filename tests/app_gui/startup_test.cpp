// Start-up of the window program with the real 3-D view and the process's own joystick, under
// Xvfb: the settings location, the joystick question, the modal run and what is left after it.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "input/joystick_device.h"
#include "params/crane_parameters.h"
#include "scene/browser/vrml_browser_widget.h"
#include "scene/com.h"
#include "scene/scene_manager.h"
#include "sim/readouts.h"
#include "window/harbex_app.h"
#include "window/harbex_dlg.h"
#include "window/model_choice.h"

namespace {

bool JoystickPresent() {
    JoystickSample sample;
    JoystickDevice& device = DefaultJoystickDevice();
    return device.Read(0, sample) == kJoystickOk || device.Read(1, sample) == kJoystickOk;
}

// Polls for the modal window on top and hands it to act.
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget())
                act_(modal);
        });
        timer_.start();
    }

private:
    QTimer timer_;
    std::function<void(QWidget*)> act_;
};

std::string ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

TEST(StartUp, RunsTheMainWindowOnTheUsersSettings) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    ASSERT_TRUE(QDir(config.path()).mkpath("HARBEX"));
    const QString ini = config.path() + "/HARBEX/harbex.ini";
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Drives]\nWXACCEL=0.75\n\n[Model]\nMODEL=classic\n");
    }
    const std::string stored = ReadAll(ini);
    const bool expectQuestion = !JoystickPresent();
    const int apartment = com::ApartmentInitCount();

    std::string question;
    std::string caption;
    bool sawWindow = false;
    bool wasMainDialog = false;
    bool connected = false;
    bool coinView = false;
    QString timeText;
    bool rasterWindow = false;
    SimulationModel modelAtStart = SimulationModel::kStable;
    std::string modelShown;
    ModalDriver driver([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            question = box->text().toStdString();
            caption = box->windowTitle().toStdString();
            box->button(QMessageBox::Yes)->click();
        } else if (auto* window = qobject_cast<CHarbexDlg*>(modal)) {
            auto* view = qobject_cast<VrmlBrowserWidget*>(window->SceneView());
            if (window->SimTime() < 1.1 || (view && view->IsLoading()))
                return;  // let it run past the 17th tick, and the world be read
            sawWindow = true;
            wasMainDialog = theMainDialog == window;
            connected = theSceneManager.IsConnected();
            coinView = view != nullptr && view->HasWorld();
            timeText = window->Field(CHarbexDlg::kSimulationTime)->text();
            rasterWindow = window->windowHandle() &&
                           window->windowHandle()->surfaceType() == QSurface::RasterSurface;
            modelAtStart = theCraneParameters.model;
            modelShown =
                window->findChild<QLabel*>(QStringLiteral("modelInUse"))->text().toStdString();
            // The operator's choice of model is remembered at once.
            window->ModelChoice().Action(SimulationModel::kStable)->trigger();
            window->close();
        }
    });

    EXPECT_FALSE(theApp.InitInstance());

    EXPECT_EQ(QCoreApplication::organizationName(), "HARBEX");
    EXPECT_EQ(QCoreApplication::applicationName(), "harbex");
    if (expectQuestion) {
        EXPECT_EQ(question, "Jostick Problem, Continue?");
        EXPECT_EQ(caption, "HBX Animation");
    } else {
        EXPECT_EQ(question, "");
    }
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(wasMainDialog);
    // The world "./hbx.wrl" comes from the program's resource folder when the current one has none.
    EXPECT_TRUE(coinView);
    EXPECT_TRUE(connected);
    EXPECT_FALSE(timeText.isEmpty());
    // The 3-D view draws in a window of its own: the main window, its read-outs changing every
    // tick, is not composed through GL.
    EXPECT_TRUE(rasterWindow);
    // The stored value was read from the per-user file; the others took their defaults.
    EXPECT_EQ(theCraneParameters.wxAccel, 0.75);
    EXPECT_EQ(theCraneParameters.txMax, 55.0);
    // The user's model, until the menu chose the other one.
    EXPECT_EQ(modelAtStart, SimulationModel::kClassic);
    EXPECT_EQ(modelShown, "Model: classic");
    EXPECT_EQ(theCraneParameters.model, SimulationModel::kStable);
    theCraneParameters.model = kDefaultModel;
    // Nothing but that choice is saved, nothing at exit, and the run leaves nothing behind.
    std::string remembered = stored;
    remembered.replace(remembered.find("MODEL=classic"), 13, "MODEL=stable");
    EXPECT_EQ(ReadAll(ini), remembered);
    EXPECT_EQ(theMainDialog, nullptr);
    EXPECT_EQ(com::ApartmentInitCount(), apartment);
}

TEST(StartUpDeathTest, AnsweringNoEndsTheProcessBeforeAnyWindowShows) {
    if (JoystickPresent())
        GTEST_SKIP() << "a joystick is attached, so there is no question to answer";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Static: the process ends by exit(), which unwinds no stack but removes this.
            static QTemporaryDir config;
            qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
            ModalDriver driver([](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    box->button(QMessageBox::No)->click();
                else if (modal->isVisible())
                    std::_Exit(3);  // a window was shown after all
            });
            theApp.InitInstance();
            std::_Exit(4);  // start-up returned
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
