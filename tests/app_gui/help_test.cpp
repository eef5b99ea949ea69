// Help in the window: the manual opened by the main window's Help and by the configuration
// dialog's, at their sections, pictures found and links leading somewhere; the key legend's every
// key; the hint over the view until the operator first drives.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextFragment>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "driving/key_legend.h"
#include "driving/tick_input.h"
#include "window/first_run_hint.h"
#include "window/harbex_dlg.h"
#include "window/manual_window.h"
#include "window_fixture.h"

using apptest::WindowTest;

namespace {

// Direct children only, so a manual opened by a dialog is not taken for the main window's, even
// where that dialog is itself a descendant of the main window. Gives null when this window has
// opened none, which the tests use as an answer in itself.
CManualWindow* ManualOf(QWidget* window) {
    return window->findChild<CManualWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

// Every fragment of the manual's text, in order.
void ForEachFragment(const QTextDocument& document,
                     const std::function<void(const QTextFragment&)>& visit) {
    // Blocks are the paragraphs and fragments the runs of one format within them. A block past the
    // last is invalid, which ends the walk; an empty block has no fragments and is passed over.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            visit(it.fragment());
    }
}

// Searches at any depth, unlike ManualOf, and gives null when there is no hint.
CFirstRunHint* HintOf(const WindowTest& t) { return t.window->findChild<CFirstRunHint*>(); }

}  // namespace

TEST(Help, TheMainWindowsHelpOpensTheManualAtTheMainWindowWithItsPictures) {
    WindowTest t;
    t.ShowStopped();
    auto* help = t.window->Control<QPushButton>(CHarbexDlg::kHelp);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isEnabled());
    // Nothing before the click, so the manual found after it was opened by that click.
    EXPECT_EQ(ManualOf(t.window.get()), nullptr);
    QTest::mouseClick(help, Qt::LeftButton);

    CManualWindow* manual = ManualOf(t.window.get());
    ASSERT_NE(manual, nullptr);
    EXPECT_TRUE(manual->isVisible());
    // The manual is a child of the main window for ownership, yet still a window of its own rather
    // than a panel inside it.
    EXPECT_TRUE(manual->isWindow());
    EXPECT_EQ(manual->SectionInSight().toStdString(), "the-main-window");
    // The section's name alone would not show that the page moved; a scroll value above 0 does.
    EXPECT_GT(manual->Browser()->verticalScrollBar()->value(), 0);
    const QTextDocument& text = *manual->Browser()->document();
    // The same sentence is expected of the hint over the view in FirstRunHint, so a change of
    // wording has to be made in both.
    EXPECT_TRUE(text.toPlainText().contains("Drive with the arrow keys - F1 shows every key"));

    // Every picture is found beside the manual, and shown once.
    QStringList pictures;
    // A picture in a QTextDocument is a fragment too, one whose character format is an image
    // format carrying the file's name.
    ForEachFragment(text, [&](const QTextFragment& fragment) {
        if (!fragment.charFormat().isImageFormat())
            return;
        pictures << fragment.charFormat().toImageFormat().name();
        const QString name = fragment.charFormat().toImageFormat().name();
        EXPECT_TRUE(manual->Browser()
                        ->document()
                        ->resource(QTextDocument::ImageResource, QUrl(name))
                        .isValid())
            << name.toStdString();
    });
    // Without a least number, a manual that had lost its pictures would pass, as the checks above
    // run once per picture found.
    EXPECT_GE(pictures.size(), 3);
    // The set drops repeats: names a, b, a would give 3 against 2.
    EXPECT_EQ(pictures.size(), QSet<QString>(pictures.begin(), pictures.end()).size());

    // Scrolled away and asked again: the same window, back at the section.
    manual->Browser()->verticalScrollBar()->setValue(0);
    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_EQ(ManualOf(t.window.get()), manual);
    // This search goes to any depth, so a second manual anywhere under the main window would be
    // counted.
    EXPECT_EQ(t.window->findChildren<CManualWindow*>().size(), 1);
    EXPECT_EQ(manual->SectionInSight().toStdString(), "the-main-window");
    manual->close();
}

TEST(Help, EveryLinkInTheManualLeadsToOneOfItsHeadings) {
    WindowTest t;
    t.ShowStopped();
    CManualWindow::Open(t.window.get(), "");
    CManualWindow* manual = ManualOf(t.window.get());
    ASSERT_NE(manual, nullptr);
    // An empty section name stands for the top of the manual, above its first section.
    EXPECT_EQ(manual->SectionInSight().toStdString(), "");
    QSet<QString> anchors;
    QStringList links;
    // Anchors and links are gathered in one pass and compared only afterwards, because a link in
    // the contents comes before the heading it names.
    ForEachFragment(*manual->Browser()->document(), [&](const QTextFragment& fragment) {
        for (const QString& name : fragment.charFormat().anchorNames())
            anchors.insert(name);
        const QString href = fragment.charFormat().anchorHref();
        if (!href.isEmpty())
            links << href;
    });
    EXPECT_GE(links.size(), 10);
    for (const QString& link : links) {
        // A link out of the manual ends the test here. For one inside it, mid(1) drops the sign:
        // "#driving" is looked up as "driving".
        ASSERT_TRUE(link.startsWith('#')) << link.toStdString();
        EXPECT_TRUE(anchors.contains(link.mid(1))) << link.toStdString();
    }
    // A link of the contents clicked: its section at the top; Back returns to the contents.
    QTextBrowser* browser = manual->Browser();
    // A new cursor stands at 0, which here means "not found yet", so the first matching fragment
    // wins. Adding 1 puts the cursor inside the link's text and keeps it above 0 even for a link
    // at the very start: a fragment at 120 gives 121.
    QTextCursor link(browser->document());
    ForEachFragment(*browser->document(), [&](const QTextFragment& fragment) {
        if (fragment.charFormat().anchorHref() == "#driving" && link.position() == 0)
            link.setPosition(fragment.position() + 1);
    });
    ASSERT_GT(link.position(), 0);
    // cursorRect is in the viewport's coordinates, so the click goes to the viewport and not to
    // the browser around it. It relies on the manual still being at its top, with the contents in
    // sight.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(link).center());
    EXPECT_EQ(manual->SectionInSight().toStdString(), "driving");
    QTest::mouseClick(manual->findChild<QPushButton*>(QStringLiteral("manualBack")),
                      Qt::LeftButton);
    EXPECT_EQ(manual->SectionInSight().toStdString(), "");
    // Loaded afresh by the link, the manual still knows its sections.
    manual->ShowSection(QStringLiteral("exercises-and-scores"));
    EXPECT_EQ(manual->SectionInSight().toStdString(), "exercises-and-scores");
    manual->close();
}

// Which windows a modal dialog blocks now: Qt tells each as it becomes blocked or free again.
class BlockedWindows : public QObject {
public:
    // A filter on the application sees the events of every object in the GUI thread, but only from
    // now on; create this before the dialog opens, or its blocking goes unnoticed.
    BlockedWindows() { qApp->installEventFilter(this); }
    ~BlockedWindows() override { qApp->removeEventFilter(this); }
    bool Blocked(QObject* window) const { return m_blocked.contains(window); }

protected:
    // Only takes notes: returning false lets each event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked)
            m_blocked.insert(watched);
        else if (event->type() == QEvent::WindowUnblocked)
            m_blocked.remove(watched);
        return false;
    }

private:
    // The pointers are compared and never followed, so one left over from a destroyed window does
    // no harm.
    QSet<QObject*> m_blocked;
};

TEST(Help, TheConfigurationDialogsHelpOpensTheManualAtTheDialogsNotBlockedByIt) {
    WindowTest t;
    t.ShowStopped();
    BlockedWindows blocked;
    std::string section;
    // Both flags start at the value that fails, so the test cannot pass if the timer's code never
    // runs or finds no manual.
    bool mainBlocked = false;
    bool manualBlocked = true;
    // Set before the click on Configure, because that click returns only once the modal dialog has
    // closed. The timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog, t.window.get());
        QTest::mouseClick(qobject_cast<TemplateDialog*>(dialog)->Control<QPushButton>(9),
                          Qt::LeftButton);
        // An if rather than an ASSERT, which would leave the lambda before the dialog is closed
        // and keep the click below from returning.
        if (CManualWindow* manual = ManualOf(dialog)) {
            EXPECT_TRUE(manual->isVisible());
            section = manual->SectionInSight().toStdString();
            // The dialog blocks the main window; the manual beside it takes the operator's input.
            mainBlocked = blocked.Blocked(t.window->windowHandle());
            manualBlocked = blocked.Blocked(manual->windowHandle());
        }
        dialog->close();
    });
    QTest::mouseClick(t.window->Control<QPushButton>(CHarbexDlg::kConfigure), Qt::LeftButton);
    EXPECT_EQ(section, "the-configuration-dialogs");
    EXPECT_TRUE(mainBlocked);
    EXPECT_FALSE(manualBlocked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The dialog's manual went with it; the main window has none of its own yet.
    EXPECT_EQ(ManualOf(t.window.get()), nullptr);
}

TEST(Help, TheKeyLegendHasARowForEveryKeyOfTheWindow) {
    WindowTest t;
    t.ShowStopped();
    QTest::keyClick(t.window.get(), Qt::Key_F1);
    CKeyLegend* legend = t.window->TickInput().Legend();
    ASSERT_FALSE(legend->isHidden());
    const QString text = legend->findChild<QLabel*>()->text();
    // Matched with the whole table cell around it: a bare "P" would be found in any text with a
    // capital P.
    for (const char* key : {"P", "U", "Space", ".", "[ / ]", "F1", "Esc", "Home", "Q / E"})
        EXPECT_TRUE(text.contains(QStringLiteral("<td><b>%1</b></td>").arg(key))) << key;
    EXPECT_TRUE(text.contains("show or hide the plots"));
    EXPECT_TRUE(text.contains("upright or free turning of the view"));
}

// One way of driving for the first time, and how to let go of it again. The name becomes part of
// the test's name, so it must be unique and hold only letters, digits and underscores.
struct FirstDrive {
    const char* name;
    std::function<void(WindowTest&)> drive;
    std::function<void(WindowTest&)> stop;
};

// Lets GoogleTest print a row by name instead of by its bytes. It is found through the argument's
// type, so it must stay in the namespace of FirstDrive.
void PrintTo(const FirstDrive& row, std::ostream* os) { *os << row.name; }

class FirstRunHint : public testing::TestWithParam<FirstDrive> {};

TEST_P(FirstRunHint, ShowsOverTheViewFromTheStartUntilTheFirstDriveInput) {
    WindowTest t;
    t.ShowStopped();
    CFirstRunHint* hint = HintOf(t);
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), "Drive with the arrow keys - F1 shows every key");
    // A widget's geometry is relative to its parent, so this comparison needs the hint and the
    // scene control to share one.
    EXPECT_TRUE(t.window->SceneWidget()->geometry().contains(hint->geometry()));

    // Ticks at rest, the legend shown and hidden, a typed mass: none of them drives.
    t.Ticks(20);
    QTest::keyClick(t.window.get(), Qt::Key_F1);
    QTest::keyClick(t.window.get(), Qt::Key_F1);
    t.window->Field(CHarbexDlg::kLoadMass)->setText("30000");
    t.Ticks(2);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(t.window->SceneWidget()->geometry().contains(hint->geometry()));

    // The input takes effect at the next tick, hence one tick before looking.
    GetParam().drive(t);
    t.Ticks(1);
    EXPECT_FALSE(hint->isVisible());
    GetParam().stop(t);
    // Back at rest the hint must stay away: the first drive dismisses it for good, not just while
    // a key is held.
    t.Ticks(5);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(hint->Dismissed());
}

// The skew row has nothing to stop, as its click already includes the release. The stick rests at
// 32768, the middle of its range, and 65535 is its far end.
INSTANTIATE_TEST_SUITE_P(
    Help, FirstRunHint,
    testing::Values(
        FirstDrive{"arrow_key",
                   [](WindowTest& t) { QTest::keyPress(t.window.get(), Qt::Key_Right); },
                   [](WindowTest& t) { QTest::keyRelease(t.window.get(), Qt::Key_Right); }},
        FirstDrive{"hoist_key", [](WindowTest& t) { QTest::keyPress(t.window.get(), Qt::Key_W); },
                   [](WindowTest& t) { QTest::keyRelease(t.window.get(), Qt::Key_W); }},
        FirstDrive{"button_key", [](WindowTest& t) { QTest::keyPress(t.window.get(), Qt::Key_2); },
                   [](WindowTest& t) { QTest::keyRelease(t.window.get(), Qt::Key_2); }},
        FirstDrive{"skew_key", [](WindowTest& t) { QTest::keyClick(t.window.get(), Qt::Key_E); },
                   [](WindowTest&) {}},
        FirstDrive{"stick_moved", [](WindowTest& t) { t.joystick.sample.y = 65535; },
                   [](WindowTest& t) { t.joystick.sample.y = 32768; }}),
    [](const testing::TestParamInfo<FirstDrive>& info) { return std::string(info.param.name); });

TEST(Help, NoHintWhileARecordingIsReplayed) {
    WindowTest t;
    RunFiles files;
    files.replaying = true;
    files.replayPath = "recorded.csv";
    CommandRow row;
    row.tick = 1;
    files.replay.push_back(row);
    // Handed over before the window is shown, so the replay is already known when the hint would
    // first appear.
    t.window->TickInput().UseRunFiles(std::move(files));
    t.ShowStopped();
    t.Ticks(2);
    CFirstRunHint* hint = HintOf(t);
    // Either is right: no hint created at all, or one that is not shown.
    EXPECT_TRUE(hint == nullptr || !hint->isVisible());
}
