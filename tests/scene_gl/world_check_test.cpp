// Worlds tried in a separate program before the view reads them: a world that crashes or hangs
// the checker is refused with the reason, the view alive; one the checker draws is read as ever.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "scene/browser/vrml_browser_widget.h"

namespace {

class WorldCheckApart : public testing::Test {
protected:
    void SetUp() override {
        m_view.resize(320, 200);
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    }
    void TearDown() override { VrmlBrowserWidget::CheckWorldsApart({}); }

    // Loads the crane's world in the background, as the window does; whether it was shown.
    bool LoadInBackground() {
        QSignalSpy finished(&m_view, &VrmlBrowserWidget::loadFinished);
        EXPECT_TRUE(m_view.StartLoadingWorld(QStringLiteral(HARBEX_WORLD_FILE)));
        EXPECT_TRUE(m_view.IsLoading());
        EXPECT_TRUE(finished.wait(60000));
        EXPECT_FALSE(m_view.IsLoading());
        return !finished.isEmpty() && finished.first().first().toBool();
    }

    VrmlBrowserWidget m_view;
};

// sh -c SCRIPT sh WORLD: the script stands in for a checker.
QStringList Shell(const char* script) {
    return {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QLatin1String(script),
            QStringLiteral("sh")};
}

TEST_F(WorldCheckApart, TheProgramsCheckerDrawsTheCraneWorldWhichIsThenShown) {
    VrmlBrowserWidget::CheckWorldsApart({QStringLiteral(HARBEX_WORLD_CHECK)});
    EXPECT_TRUE(LoadInBackground()) << m_view.FailureText().toStdString();
    EXPECT_TRUE(m_view.HasWorld());
    EXPECT_TRUE(m_view.LoadWorld(QStringLiteral(HARBEX_WORLD_FILE)));
}

TEST_F(WorldCheckApart, AWorldThatCrashesTheCheckerIsRefusedWithTheSignal) {
    // A checker that reads the world given and then dies as Coin would on a bad one.
    VrmlBrowserWidget::CheckWorldsApart(Shell("test -f \"$1\" && kill -SEGV $$"));
    for (const bool background : {true, false}) {
        const bool loaded =
            background ? LoadInBackground() : m_view.LoadWorld(QStringLiteral(HARBEX_WORLD_FILE));
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(m_view.HasWorld());
        const std::string failure = m_view.FailureText().toStdString();
        EXPECT_NE(failure.find(HARBEX_WORLD_FILE), std::string::npos) << failure;
        EXPECT_NE(failure.find("crashed a separate program"), std::string::npos) << failure;
        EXPECT_NE(failure.find("signal 11"), std::string::npos) << failure;
    }
    // The view goes on: a later world that passes is shown.
    VrmlBrowserWidget::CheckWorldsApart(Shell("exit 0"));
    EXPECT_TRUE(LoadInBackground());
}

TEST_F(WorldCheckApart, ACheckerThatHangsIsGivenUpAtItsTimeLimit) {
    VrmlBrowserWidget::CheckWorldsApart(Shell("exec sleep 30"), 300);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(LoadInBackground());
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_NE(m_view.FailureText().toStdString().find("took more than 0.3 s"), std::string::npos)
        << m_view.FailureText().toStdString();
}

TEST_F(WorldCheckApart, AViewClosedDuringACheckEndsItAtOnce) {
    VrmlBrowserWidget::CheckWorldsApart(Shell("exec sleep 30"));
    auto* view = new VrmlBrowserWidget;
    ASSERT_TRUE(view->StartLoadingWorld(QStringLiteral(HARBEX_WORLD_FILE)));
    QElapsedTimer clock;
    clock.start();
    delete view;
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(WorldCheckApart, ACheckerThatCannotRunOrEndsWithAnErrorLeavesTheWorldToTheView) {
    for (const QStringList& command :
         {QStringList{QStringLiteral("/nonexistent/harbex-world-check")}, Shell("exit 3")}) {
        VrmlBrowserWidget::CheckWorldsApart(command);
        EXPECT_TRUE(LoadInBackground()) << command.join(' ').toStdString();
    }
}

}  // namespace
