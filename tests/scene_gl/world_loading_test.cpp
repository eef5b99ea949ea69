// A world read in the background: the event loop goes on while a large world loads (timers tick,
// keys are handled), the scene link finds no nodes until the world is in, and then finds them.
#include <functional>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "gl_test_support.h"
#include "scene/browser/eai_objects.h"
#include "scene/browser/vrml_browser_widget.h"
#include "scene/scene_manager.h"

namespace {

void WriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

// Near the node limit: 33,000 boxes, each a Transform, a Shape and a Box (99,001 nodes with the
// Group), and the trolley the scene link moves.
QByteArray LargeWorld() {
    QByteArray text("#VRML V2.0 utf8\nDEF Trolley Transform {}\nGroup { children [\n");
    for (int i = 0; i < 33000; ++i) {
        text += "Transform { translation " + QByteArray::number(i % 100) + " " +
                QByteArray::number(i / 100 % 100) + " " + QByteArray::number(i / 10000) +
                " children Shape { geometry Box { size 0.5 0.5 0.5 } } }\n";
    }
    text += "] }\n";
    return text;
}

// Counts the keys it is given.
class KeyCounter : public QWidget {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// The scene link, giving its browser back at the end as the process-wide one never does.
class SceneLink : public CEAISampleManager {
public:
    ~SceneLink() override {
        if (m_browser)
            m_browser->Release();
    }
};

class BackgroundLoading : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_liveBefore = vrmlview::LiveEaiObjects();
        m_view = std::make_unique<VrmlBrowserWidget>();
        m_view->resize(320, 200);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void TearDown() override {
        m_view.reset();
        EXPECT_EQ(vrmlview::LiveEaiObjects(), m_liveBefore) << "a reference was not given back";
    }
    // Runs the event loop until the view reports the world loaded (or failed).
    bool WaitForLoad(QSignalSpy& finished) {
        // A bound on a hang only; nothing here depends on how long the read takes.
        return !finished.isEmpty() || finished.wait(120000);
    }
    // Whether the view's browser finds the node (the reference is given back at once).
    bool LookUp(const char* name) {
        com::ComPtr<vrml::IVrmlExBrowser> browser(m_view->GetBrowser());
        com::ComPtr<vrml::IVrmlExNode> node;
        EXPECT_EQ(browser->LookUpNode(com::Bstr(name).get(), node.out()), com::S_OK);
        return static_cast<bool>(node);
    }

    QTemporaryDir m_folder;
    long m_liveBefore = 0;
    std::unique_ptr<VrmlBrowserWidget> m_view;
};

TEST_F(BackgroundLoading, ClockAndKeysGoOnWhileALargeWorldLoads) {
    const QString path = m_folder.filePath("large.wrl");
    WriteFile(path, LargeWorld());
    SceneLink manager;
    ASSERT_TRUE(manager.Initialize(m_view.get(), nullptr));
    const long liveAtStart = vrmlview::LiveEaiObjects();
    KeyCounter keys;

    // A clock like the window's: each tick sends the trolley's place and hands a key to a widget.
    int ticksWhileLoading = 0;
    int keysWhileLoading = 0;
    int nodesFoundWhileLoading = 0;
    long mostLiveWhileLoading = liveAtStart;
    QTimer clock;
    clock.setInterval(0);
    QObject::connect(&clock, &QTimer::timeout, [&] {
        if (!m_view->IsLoading())
            return;
        ++ticksWhileLoading;
        keysWhileLoading = keys.keys;
        manager.UpdateTrolley(10.0f, 0.0f, 0.0f);
        nodesFoundWhileLoading += LookUp("Trolley") ? 1 : 0;
        mostLiveWhileLoading = std::max(mostLiveWhileLoading, vrmlview::LiveEaiObjects());
        QCoreApplication::postEvent(&keys,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
    });

    QSignalSpy finished(m_view.get(), &VrmlBrowserWidget::loadFinished);
    ASSERT_TRUE(m_view->StartLoadingWorld(path)) << m_view->FailureText().toStdString();
    EXPECT_TRUE(m_view->IsLoading());
    EXPECT_FALSE(m_view->HasWorld());
    clock.start();
    // The view says what it loads, painted without Coin.
    EXPECT_GE(gltest::DistinctColours(m_view->grabFramebuffer()), 2);
    ASSERT_TRUE(WaitForLoad(finished));
    clock.stop();

    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished[0][0].toBool()) << m_view->FailureText().toStdString();
    EXPECT_FALSE(m_view->IsLoading());
    EXPECT_TRUE(m_view->HasWorld());
    EXPECT_GE(ticksWhileLoading, 3);
    EXPECT_GE(keysWhileLoading, 2);
    // Until the world is in, the scene link finds no nodes and holds nothing of it.
    EXPECT_EQ(nodesFoundWhileLoading, 0);
    EXPECT_EQ(mostLiveWhileLoading, liveAtStart);

    // Then the next tick's send reaches the world.
    manager.UpdateTrolley(10.0f, 0.0f, 0.0f);
    com::ComPtr<vrml::IVrmlExBrowser> browser(m_view->GetBrowser());
    com::ComPtr<vrml::IVrmlExNode> trolley;
    ASSERT_EQ(browser->LookUpNode(com::Bstr("Trolley").get(), trolley.out()), com::S_OK);
    ASSERT_TRUE(trolley);
    auto* node = static_cast<vrmlview::EaiNode*>(trolley.get());
    com::ComPtr<vrml::IVrmlExEventOut> out;
    ASSERT_EQ(node->LookUpEventOut(com::Bstr("translation").get(), out.out()), com::S_OK);
    ASSERT_TRUE(out);
    float value[3] = {};
    ASSERT_EQ(static_cast<vrml::IVrmlExEventOutSFVec3f*>(out.get())->ReadValue(value), com::S_OK);
    EXPECT_EQ(value[0], 10.0f);
}

struct FailedWorld {
    const char* name;
    QByteArray text;     // written as the world file; empty: no file at all
    bool started;        // whether the read begins (the file is there)
    const char* reason;  // part of the failure message
};
void PrintTo(const FailedWorld& w, std::ostream* out) { *out << w.name; }

QByteArray Nested(int depth) {
    QByteArray text("#VRML V2.0 utf8\n");
    for (int i = 0; i < depth; ++i)
        text += "Transform { children [\n";
    for (int i = 0; i < depth; ++i)
        text += "] }\n";
    return text;
}

class FailedWorlds : public BackgroundLoading, public testing::WithParamInterface<FailedWorld> {};

TEST_P(FailedWorlds, ShowTheFailureAsASynchronousLoadDoes) {
    const QString path = m_folder.filePath("world.wrl");
    if (!GetParam().text.isEmpty())
        WriteFile(path, GetParam().text);
    QSignalSpy finished(m_view.get(), &VrmlBrowserWidget::loadFinished);
    ASSERT_EQ(m_view->StartLoadingWorld(path), GetParam().started);
    if (GetParam().started) {
        ASSERT_TRUE(WaitForLoad(finished));
        EXPECT_FALSE(finished[0][0].toBool());
    }
    EXPECT_FALSE(m_view->HasWorld());
    const QString background = m_view->FailureText();
    EXPECT_TRUE(background.contains(GetParam().reason)) << background.toStdString();
    EXPECT_GE(gltest::DistinctColours(m_view->grabFramebuffer()), 2);

    EXPECT_FALSE(m_view->LoadWorld(path));
    EXPECT_EQ(m_view->FailureText(), background);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, FailedWorlds,
    testing::Values(FailedWorld{"missing", {}, false, "was not found"},
                    FailedWorld{"too_deep", Nested(2000), true, "nests deeper than 1000 levels"},
                    FailedWorld{"not_vrml", "#VRML V2.0 utf8\nTransform { children [ Box", true,
                                "could not be read"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackgroundLoading, AViewpointChosenWhileTheWorldIsReadIsBoundOnceItIsIn) {
    QSignalSpy finished(m_view.get(), &VrmlBrowserWidget::loadFinished);
    ASSERT_TRUE(m_view->StartLoadingWorld(HARBEX_WORLD_FILE));
    // An exercise from the command line asks for its view before the world is in.
    EXPECT_TRUE(m_view->BindViewpoint(QStringLiteral("Chase: side view along the quay")));
    ASSERT_TRUE(WaitForLoad(finished));
    ASSERT_TRUE(finished[0][0].toBool()) << m_view->FailureText().toStdString();
    EXPECT_EQ(m_view->BoundViewpoint(), 1);
    // Once it is in, an unknown description binds nothing and changes nothing.
    EXPECT_FALSE(m_view->BindViewpoint(QStringLiteral("No such view")));
    EXPECT_EQ(m_view->BoundViewpoint(), 1);
}

TEST_F(BackgroundLoading, ALoadThatIsOvertakenOrClosedLeavesNothingBehind) {
    const QString path = m_folder.filePath("large.wrl");
    WriteFile(path, LargeWorld());
    QSignalSpy finished(m_view.get(), &VrmlBrowserWidget::loadFinished);

    // A load of the crane world made while the large one is read wins, and the read is given up.
    ASSERT_TRUE(m_view->StartLoadingWorld(path));
    ASSERT_TRUE(m_view->LoadWorld(HARBEX_WORLD_FILE)) << m_view->FailureText().toStdString();
    EXPECT_FALSE(m_view->IsLoading());
    EXPECT_TRUE(LookUp("Master"));
    gltest::Settle(50);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(m_view->ViewpointDescriptions().size() >= 2);

    // A view closed while it reads waits for the read and gives the world up (TearDown counts).
    ASSERT_TRUE(m_view->StartLoadingWorld(path));
    m_view.reset();
}

}  // namespace
