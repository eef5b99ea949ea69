// What the main window shows beyond its template: plots from the trace rows, controller lamps,
// units, the values in use, read-only read-outs, Enter that keeps the run, the minimum size, the
// tick-error label, and the joystick question that Esc does not answer.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "params/crane_parameters.h"
#include "params/number_text.h"
#include "plots/controller_lamps.h"
#include "plots/plot_panel.h"
#include "sim/crane_data.h"
#include "sim/skew_estimator.h"
#include "sim/trace_row.h"
#include "sim/wagon_drive.h"
#include "window/harbex_dlg.h"
#include "window/question_box.h"
#include "window/side_column.h"
#include "window_fixture.h"

using apptest::WindowTest;

namespace {

// The model as at process start, so that a window's run and a harbex-sim run begin alike.
void RestartModel() {
    apptest::LoadDefaultParameters();
    theCraneData = CraneData{};
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<double> Columns(const std::string& line) {
    std::vector<double> values;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');)
        values.push_back(TextToNumber(cell));
    return values;
}

std::string ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// The window's plots against a headless run of the same input: the plotted window, saved as
// CSV, is the trace's last rows byte for byte, and each series is its trace column.
TEST(WindowPlots, PlottedSeriesAreTheTracesColumns) {
    constexpr int kTicks = 1100;  // 66 s: longer than the 60 s window, so the oldest rows go
    WindowTest t;
    RestartModel();
    t.ShowStopped();
    CSideColumn* extras = t.window->SideColumn();
    extras->SetPlotsShown(true);
    // Buttons 1 and 3 held, the slider at 6 degrees, and every controller tied to a button.
    theCraneParameters.skew = 1;
    theCraneParameters.skewMode = 1;
    theCraneParameters.sway = 3;
    theCraneParameters.swayMode = 1;
    theCraneParameters.swing = 2;
    theCraneParameters.swingMode = 0;
    t.joystick.sample.buttons = 0b0101;
    t.window->m_slider->setValue(6);
    t.Ticks(kTicks);
    CPlotPanel* plots = extras->Plots();
    plots->Redraw();

    QTemporaryDir folder;
    const QString commands = folder.filePath("commands.csv");
    {
        QFile file(commands);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("tick,x,y,slider,b1,b2,b3,b4,reset\n1,0,0,6,1,0,1,0,0\n");
    }
    QProcess sim;
    sim.setWorkingDirectory(folder.path());
    sim.start(HARBEX_SIM_PATH, {"--defaults", "--set", "Skew=1", "--set", "Skewmode=1", "--set",
                                "Sway=3", "--set", "Swaymode=1", "--set", "Swing=2", "--set",
                                "Swingmode=0", "--ticks", QString::number(kTicks), "--commands",
                                commands, "--trace", folder.filePath("trace.csv")});
    ASSERT_TRUE(sim.waitForFinished(60000));
    ASSERT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().toStdString();
    const std::vector<std::string> trace = LinesOf(ReadFile(folder.filePath("trace.csv")));
    ASSERT_EQ(trace.size(), static_cast<std::size_t>(kTicks + 1));

    const QString saved = folder.filePath("plotted.csv");
    ASSERT_TRUE(plots->SaveCsv(saved));
    const std::vector<std::string> plotted = LinesOf(ReadFile(saved));
    ASSERT_GT(plotted.size(), 900u);
    ASSERT_LT(plotted.size(), static_cast<std::size_t>(kTicks));
    EXPECT_EQ(plotted[0], trace[0]);  // the trace's header
    const std::size_t first = trace.size() - (plotted.size() - 1);
    for (std::size_t i = 1; i < plotted.size(); ++i)
        ASSERT_EQ(plotted[i], trace[first + i - 1]) << "row " << i;
    // The oldest plotted row lies within the window, the one before it outside.
    const double last = Columns(trace.back())[1];
    EXPECT_GE(Columns(plotted[1])[1], last - 60.0);
    EXPECT_LT(Columns(trace[first - 1])[1], last - 60.0);

    // Columns: tick,time,length,trolley,wagon,swing,skew,loadX,loadY,...
    const struct {
        CPlotPanel::Quantity quantity;
        int column;
    } series[] = {{CPlotPanel::kLength, 2}, {CPlotPanel::kTrolley, 3}, {CPlotPanel::kWagon, 4},
                  {CPlotPanel::kSwing, 5},  {CPlotPanel::kSkew, 6},    {CPlotPanel::kSway, 8}};
    // Each point drawn is a plotted row's (time, column), in time order, and the drawn line
    // reaches the column's extremes (a chart narrower than the rows draws each pixel's lowest
    // and highest row).
    std::map<double, std::vector<double>> byTime;
    for (std::size_t i = 1; i < plotted.size(); ++i) {
        const std::vector<double> row = Columns(plotted[i]);
        byTime[row[1]] = row;
    }
    for (const auto& s : series) {
        const std::string title = CPlotPanel::TitleOf(s.quantity).toStdString();
        const QList<QPointF> points = plots->SeriesPoints(s.quantity);
        ASSERT_GE(points.size(), 100) << title;
        double low = 1e300, high = -1e300;
        for (const auto& [time, row] : byTime) {
            low = std::min(low, row[static_cast<std::size_t>(s.column)]);
            high = std::max(high, row[static_cast<std::size_t>(s.column)]);
        }
        double drawnLow = 1e300, drawnHigh = -1e300;
        for (qsizetype i = 0; i < points.size(); ++i) {
            const auto row = byTime.find(points[i].x());
            ASSERT_NE(row, byTime.end()) << title << " point " << i;
            ASSERT_EQ(points[i].y(), row->second[static_cast<std::size_t>(s.column)])
                << title << " point " << i;
            if (i > 0) {
                ASSERT_LT(points[i - 1].x(), points[i].x()) << title;
            }
            drawnLow = std::min(drawnLow, points[i].y());
            drawnHigh = std::max(drawnHigh, points[i].y());
        }
        EXPECT_EQ(drawnLow, low) << title;
        EXPECT_EQ(drawnHigh, high) << title;
        EXPECT_EQ(points.front().x(), byTime.begin()->first) << title;
        EXPECT_EQ(points.back().x(), byTime.rbegin()->first) << title;
    }
    // The run moved each plotted quantity but the trolley and the cable.
    for (auto q : {CPlotPanel::kSwing, CPlotPanel::kSway, CPlotPanel::kSkew, CPlotPanel::kWagon})
        EXPECT_NE(plots->SeriesPoints(q).front().y(), plots->SeriesPoints(q).back().y())
            << CPlotPanel::TitleOf(q).toStdString();
}

TEST(WindowPlots, PixelPointsKeepEveryRowOrEachPixelsExtremes) {
    std::vector<TraceRow> rows;
    for (int tick = 1; tick <= 200; ++tick) {
        TraceRow row;
        row.time = tick * 0.06;
        row.swing = std::sin(tick * 0.37) + (tick == 77 ? 5.0 : 0.0);  // one spike
        rows.push_back(row);
    }
    // Two rows per pixel or fewer: every row.
    const QList<QPointF> all = CPlotPanel::PixelPoints(rows, CPlotPanel::kSwing, 0.0, 12.0, 100);
    ASSERT_EQ(all.size(), 200);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(all[i], QPointF(rows[static_cast<std::size_t>(i)].time,
                                  rows[static_cast<std::size_t>(i)].swing));
    // Ten pixels: at most two points each, in time order, the spike among them.
    const QList<QPointF> few = CPlotPanel::PixelPoints(rows, CPlotPanel::kSwing, 0.0, 12.0, 10);
    EXPECT_LE(few.size(), 22);
    EXPECT_GE(few.size(), 10);
    EXPECT_TRUE(few.contains(QPointF(rows[76].time, rows[76].swing)));
    for (qsizetype i = 1; i < few.size(); ++i)
        EXPECT_LT(few[i - 1].x(), few[i].x());
}

TEST(WindowPlots, RedrawOnlyForNewRowsAndAfreshOnReset) {
    WindowTest t;
    t.ShowStopped();
    CSideColumn* extras = t.window->SideColumn();
    extras->SetPlotsShown(true);
    CPlotPanel* plots = extras->Plots();
    t.Ticks(30);
    // Thirty ticks between two frames make one redraw.
    QTRY_COMPARE_WITH_TIMEOUT(plots->RedrawCount(), 1, 2000);
    // No ticks (a paused clock): the frames draw nothing.
    QTest::qWait(5 * CPlotPanel::kFrameIntervalMs);
    EXPECT_EQ(plots->RedrawCount(), 1);
    EXPECT_EQ(plots->SeriesPoints(CPlotPanel::kSwing).size(), 30);

    QTest::mouseClick(t.window->Control<QPushButton>(CHarbexDlg::kReset), Qt::LeftButton);
    t.Ticks(2);
    plots->Redraw();
    // A new run: the plots start again at the time the clock has reached.
    ASSERT_EQ(plots->PlottedRows().size(), 2u);
    EXPECT_NEAR(plots->PlottedRows().front().time, 31 * 0.06, 1e-9);

    // A shorter window plots fewer rows; the panel saves itself as a picture.
    t.Ticks(200);
    plots->SetWindowSeconds(6.0);
    plots->Redraw();
    EXPECT_NEAR(plots->PlottedRows().size(), 100, 1);
    QTemporaryDir folder;
    ASSERT_TRUE(plots->SavePng(folder.filePath("plots.png")));
    const QImage picture(folder.filePath("plots.png"));
    EXPECT_EQ(picture.size(), plots->size() * plots->devicePixelRatioF());
}

TEST(WindowPlots, KeyAndMenuShowThemAndTheChoiceIsRemembered) {
    {
        WindowTest t;
        t.ShowStopped();
        t.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(t.window.get()));
        CSideColumn* extras = t.window->SideColumn();
        extras->SetPlotsShown(false);  // as on a first run (other tests of this process show them)
        EXPECT_FALSE(extras->Plots()->isVisible());
        const QRect sceneAlone = t.window->SceneWidget()->geometry();

        // The key works wherever the focus is, but in a field that takes typing.
        t.window->Field(1008)->setFocus();
        QTest::keyClick(t.window->Field(1008), Qt::Key_P);
        EXPECT_TRUE(extras->PlotsShown());
        t.window->ControlWidget(CHarbexDlg::kExit)->setFocus();
        QTest::keyClick(t.window->ControlWidget(CHarbexDlg::kExit), Qt::Key_P);
        EXPECT_FALSE(extras->PlotsShown());
        t.window->Field(CHarbexDlg::kLoadMass)->setFocus();
        QTest::keyClick(t.window->Field(CHarbexDlg::kLoadMass), Qt::Key_P);
        EXPECT_FALSE(extras->PlotsShown());
        t.window->ControlWidget(CHarbexDlg::kExit)->setFocus();
        QTest::keyClick(t.window->ControlWidget(CHarbexDlg::kExit), Qt::Key_P);
        EXPECT_TRUE(extras->PlotsShown());
        EXPECT_TRUE(extras->Plots()->isVisible());
        // The plots take the lower part of the scene's area.
        const QRect scene = t.window->SceneWidget()->geometry();
        const QRect plots = extras->Plots()->geometry();
        EXPECT_EQ(scene.top(), sceneAlone.top());
        EXPECT_LT(scene.bottom(), plots.top());
        EXPECT_EQ(plots.bottom(), sceneAlone.bottom());
        EXPECT_EQ(plots.width(), sceneAlone.width());
        extras->Plots()->SetWindowSeconds(120);

        // The menu item says its key and hides them again.
        QAction* item = nullptr;
        for (QAction* action : extras->ViewMenu()->actions())
            if (action->objectName() == "plotsAction")
                item = action;
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_P));
        item->trigger();
        EXPECT_FALSE(extras->Plots()->isVisible());
        EXPECT_EQ(t.window->SceneWidget()->geometry(), sceneAlone);
        item->trigger();
    }
    WindowTest again;
    again.ShowStopped();
    EXPECT_TRUE(again.window->SideColumn()->PlotsShown());
    EXPECT_TRUE(again.window->SideColumn()->Plots()->isVisible());
    EXPECT_EQ(again.window->SideColumn()->Plots()->WindowSeconds(), 120.0);
}

// One tick's buttons and the lamps the step's switches light.
struct LampRow {
    int buttons;  // bit 0 is button 1
    bool swing, skew, sway;
};

// Swing while button 1 is held, skew while 2 is held, sway while 3 is released.
TEST(WindowLamps, FollowTheButtonsAsTheModelSwitches) {
    WindowTest t;
    theCraneParameters.swing = 1;
    theCraneParameters.swingMode = 1;
    theCraneParameters.skew = 2;
    theCraneParameters.skewMode = 1;
    theCraneParameters.sway = 3;
    theCraneParameters.swayMode = 0;
    t.ShowStopped();
    const LampRow script[] = {
        {0b0000, false, false, true}, {0b0001, true, false, true},   {0b0011, true, true, true},
        {0b0110, false, true, false}, {0b0100, false, false, false}, {0b0000, false, false, true},
    };
    CControllerLamps* lamps = t.window->SideColumn()->Lamps();
    for (const LampRow& row : script) {
        t.joystick.sample.buttons = static_cast<std::uint32_t>(row.buttons);
        t.Ticks(1);
        EXPECT_EQ(lamps->IsLit(CControllerLamps::kSwing), row.swing) << row.buttons;
        EXPECT_EQ(lamps->IsLit(CControllerLamps::kSkew), row.skew) << row.buttons;
        EXPECT_EQ(lamps->IsLit(CControllerLamps::kSway), row.sway) << row.buttons;
        EXPECT_EQ(lamps->IsLit(CControllerLamps::kSkew), theCraneData.state->skewControlActive);
    }
    EXPECT_TRUE(lamps->Caption(CControllerLamps::kSwing).contains("button 1"));
    EXPECT_TRUE(lamps->Caption(CControllerLamps::kSkew).contains("button 2"));
    EXPECT_TRUE(lamps->Caption(CControllerLamps::kSway).contains("button 3"));

    // A controller without a button says so and stays dark.
    theCraneParameters.swing = 0;
    t.joystick.sample.buttons = 0b0001;
    t.Ticks(1);
    EXPECT_FALSE(lamps->IsLit(CControllerLamps::kSwing));
    EXPECT_TRUE(lamps->Caption(CControllerLamps::kSwing).contains("no button"));
}

TEST(WindowReadouts, UnitsEverywhereReadOnlyAndCopyable) {
    WindowTest t;
    t.ShowStopped();
    const struct {
        int id;
        const char* unit;
    } readouts[] = {{1008, "[m]"},   {1007, "[m]"},   {1005, "[m]"},
                    {1004, "[rad]"}, {1001, "[rad]"}, {1006, "[s]"}};
    t.Ticks(3);
    for (const auto& r : readouts) {
        QLineEdit* field = t.window->Field(r.id);
        ASSERT_NE(field, nullptr) << r.id;
        EXPECT_TRUE(field->isReadOnly()) << r.id;
        EXPECT_TRUE(field->toolTip().contains(r.unit))
            << r.id << " " << field->toolTip().toStdString();
        const QString before = field->text();
        QTest::keyClicks(field, "12");
        EXPECT_EQ(field->text(), before) << r.id;
        field->selectAll();
        field->copy();
        EXPECT_EQ(QApplication::clipboard()->text(), before) << r.id;
    }
    EXPECT_TRUE(t.window->Field(CHarbexDlg::kLoadMass)->toolTip().contains("[kg]"));
    EXPECT_TRUE(t.window->Field(CHarbexDlg::kLoadCgZ)->toolTip().contains("[m]"));
    EXPECT_TRUE(t.window->m_slider->toolTip().contains("degrees"));

    // The sway read-out: the load's y, in the read-outs' form.
    QLineEdit* sway = t.window->SideColumn()->SwayReadout();
    EXPECT_TRUE(sway->isReadOnly());
    EXPECT_TRUE(sway->toolTip().contains("[m]"));
    EXPECT_EQ(sway->text().toStdString(), FormatFixed(theCraneData.state->loadPos(1, 0), 8, 5));

    // The slider's angle beside it.
    t.window->m_slider->setValue(-7);
    EXPECT_TRUE(
        t.window->SideColumn()->SliderValue()->text().startsWith(QString::fromUtf8("-7\u00b0")));
}

TEST(WindowReadouts, MassAndCgInUseBesideTheTypedValues) {
    WindowTest t;
    t.ShowStopped();
    t.Ticks(30);
    // The model ramps 1 kg per tick from 20000 kg after initialisation, and the centre of
    // gravity 0.05 m per tick from 0.5 m onto the typed 0.
    EXPECT_EQ(t.window->SideColumn()->MassInUse()->text().toStdString(), "kg, in use 20030");
    EXPECT_EQ(t.window->SideColumn()->CgZInUse()->text().toStdString(), "m, in use 0.00");
    QLineEdit* cgZ = t.window->Field(CHarbexDlg::kLoadCgZ);
    cgZ->setText("1");
    t.Ticks(4);
    EXPECT_EQ(t.window->SideColumn()->CgZInUse()->text().toStdString(), "m, in use 0.20");
    EXPECT_EQ(t.window->SideColumn()->MassInUse()->text().toStdString(), "kg, in use 20034");
}

struct TextRow {
    const char* text;
    bool number;
};

void PrintTo(const TextRow& row, std::ostream* os) { *os << '"' << row.text << '"'; }

class NumberMarking : public testing::TestWithParam<TextRow> {};

TEST_P(NumberMarking, FieldsWhoseTextIsNotANumberAreMarked) {
    WindowTest t;
    t.ShowStopped();
    for (int id : {CHarbexDlg::kLoadMass, CHarbexDlg::kLoadCgZ}) {
        QLineEdit* field = t.window->Field(id);
        field->setText(QString::fromUtf8(GetParam().text));
        EXPECT_EQ(CSideColumn::MarkedAsNotANumber(field), !GetParam().number) << id;
        // The value used is still the conversion's.
        const double used =
            id == CHarbexDlg::kLoadMass ? theCraneParameters.loadMass : theCraneParameters.loadCgZ;
        EXPECT_EQ(used, TextToNumber(GetParam().text));
        field->setText("5");
        EXPECT_FALSE(CSideColumn::MarkedAsNotANumber(field));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, NumberMarking,
                         testing::Values(TextRow{"25000", true}, TextRow{" -1.5e3 ", true},
                                         TextRow{".5", true}, TextRow{"+3.", true},
                                         TextRow{"abc", false}, TextRow{"30000x", false},
                                         TextRow{"0,5", false}, TextRow{"", false},
                                         TextRow{"1e", false}, TextRow{"-", false}));

TEST(WindowKeys, EnterInAFieldAppliesItAndTheRunGoesOn) {
    for (int id : {CHarbexDlg::kLoadMass, CHarbexDlg::kLoadCgZ}) {
        WindowTest t;
        bool openAfterEnter = false;
        QTimer::singleShot(150, [&] {
            QLineEdit* field = t.window->Field(id);
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, "2");
            QTest::keyClick(field, Qt::Key_Return);
            QTest::keyClick(field, Qt::Key_Enter);
            QTimer::singleShot(100, [&] {
                openAfterEnter = t.window->isVisible();
                QTest::mouseClick(t.window->Control<QPushButton>(CHarbexDlg::kExit),
                                  Qt::LeftButton);
            });
        });
        EXPECT_EQ(t.window->exec(), QDialog::Accepted);
        EXPECT_TRUE(openAfterEnter) << id;
        const double value =
            id == CHarbexDlg::kLoadMass ? theCraneParameters.loadMass : theCraneParameters.loadCgZ;
        EXPECT_EQ(value, 2.0) << id;
    }
}

TEST(WindowSize, MinimumSizeKeepsEveryControlInSight) {
    WindowTest t;
    t.ShowStopped();
    for (bool plots : {false, true}) {
        t.window->SideColumn()->SetPlotsShown(plots);
        t.window->resize(400, 300);
        QApplication::processEvents();
        EXPECT_GE(t.window->width(), t.window->minimumWidth());
        EXPECT_GE(t.window->height(), t.window->minimumHeight());
        t.Ticks(20);  // past the 17th: the scene fills what is left
        const QRect inside = t.window->rect();
        for (QWidget* child : t.window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisibleTo(t.window.get()))
                continue;
            EXPECT_TRUE(inside.contains(child->geometry()))
                << child->metaObject()->className() << " " << child->objectName().toStdString();
        }
        for (int id : {CHarbexDlg::kExit, CHarbexDlg::kReset, CHarbexDlg::kConfigure})
            EXPECT_TRUE(inside.contains(t.window->ControlWidget(id)->geometry())) << id;
        EXPECT_GE(t.window->SceneWidget()->height(), 100);
        EXPECT_GE(t.window->SceneWidget()->width(), 150);
    }
}

TEST(WindowErrors, TickErrorClearsOnTheFirstGoodTickAndShowsAgainLater) {
    static apptest::FailingBrowserSite site;
    WindowTest t(&site);
    t.ShowStopped();
    for (int round = 0; round < 2; ++round) {
        site.failing = true;
        testing::internal::CaptureStderr();
        t.Ticks(2);
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(t.window->TickErrorText().contains("COM error")) << round;
        EXPECT_NE(written.find("COM error"), std::string::npos) << round;
        site.failing = false;
        t.Ticks(1);
        EXPECT_TRUE(t.window->TickErrorText().isEmpty()) << round;
    }
}

struct AnswerRow {
    const char* press;
    bool yes;
};

void PrintTo(const AnswerRow& row, std::ostream* os) { *os << row.press; }

class JoystickQuestion : public testing::TestWithParam<AnswerRow> {};

TEST_P(JoystickQuestion, OnlyYesAndNoAnswerIt) {
    bool stillAsking = false;
    QTimer::singleShot(150, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box,
                        Qt::Key_Escape);
        QTimer::singleShot(100, [&stillAsking, box] {
            stillAsking = box->isVisible();
            box->button(std::string(GetParam().press) == "yes" ? QMessageBox::Yes : QMessageBox::No)
                ->click();
        });
    });
    EXPECT_EQ(AskYesOrNo("Jostick Problem, Continue?", "HBX Animation"), GetParam().yes);
    EXPECT_TRUE(stillAsking);
}

INSTANTIATE_TEST_SUITE_P(Answers, JoystickQuestion,
                         testing::Values(AnswerRow{"yes", true}, AnswerRow{"no", false}));

}  // namespace
