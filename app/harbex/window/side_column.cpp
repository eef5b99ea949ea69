/*
 * Widens the main window by one column and fills it with units, values in use, lamps and a View
 * button, with a plot panel that shares the scene's area. The constructor fixes the column's left
 * edge first, since the placing of the column's widgets is measured from it. After that, AfterTick
 * feeds the read-outs, plots and lamps from a tick's report, while the checked state of the Plots
 * action decides whether the panel is shown. The panel's visibility in turn drives SplitSceneArea
 * and UpdateMinimumSize. Two choices, plots shown and plot time span, are kept in the user's
 * settings.
 */
#include "window/side_column.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <memory>

#include "config_ui/dialog_builder.h"
#include "params/crane_limits.h"
#include "params/crane_parameters.h"
#include "params/number_text.h"
#include "plots/controller_lamps.h"
#include "plots/plot_panel.h"
#include "sim/clock_tick.h"
#include "sim/controller_switches.h"
#include "sim/crane_data.h"
#include "sim/readouts.h"
#include "sim/trace_row.h"
#include "window/question_box.h"

namespace {

// Where the window remembers its panels: the user's own settings file, a group of its own.
const char* const kSettingsGroup = "Window";
const char* const kPlotsShownKey = "PlotsShown";
const char* const kPlotWindowKey = "PlotWindowSeconds";

// Opens the settings afresh for each use, already inside the window's group, so callers pass bare
// keys. A change is written out at the latest when the returned object is destroyed, which for a
// one-line setValue is the end of that statement.
std::unique_ptr<QSettings> UserSettings() {
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                QStringLiteral("HARBEX"), QStringLiteral("harbex"));
    // Without this, a key missing from the user's file would be looked up in system-wide and
    // organisation-wide settings, and the defaults given at the reads below might not apply.
    settings->setFallbacksEnabled(false);
    settings->beginGroup(QLatin1String(kSettingsGroup));
    return settings;
}

// One read-out of the window: the control's id, the unit shown beside it and the tip shared by
// both. The texts go through tr() where they are used, not here.
struct FieldUnit {
    int id;
    const char* unit;
    const char* tip;
};

const FieldUnit kReadouts[] = {
    {kReadoutLength, "m", "Cable length: the mean unstretched length of the cables [m]"},
    {kReadoutTrolley, "m", "Trolley position along the boom [m]"},
    {kReadoutWagon, "m", "Wagon offset: wagon 1 this far ahead of the trolley, wagon 2 behind [m]"},
    {kReadoutSwing, "rad", "Swing: the cables' angle along the trolley travel [rad]"},
    {kReadoutSkew, "rad", "Skew: the load's turn about the vertical [rad]"},
    {kReadoutSimulationTime, "s", "Simulated time [s]; 0.06 s per clock tick"},
};

const char* const kCgZTip = "Height of the load's centre of gravity, typed [m]";
const char* const kMassTip = "Load mass, typed [kg]";

// The trace's lateral load position, in the read-outs' fixed form.
QString SwayText(double loadY) { return QString::fromStdString(FormatFixed(loadY, 8, 5)); }

}  // namespace

// The scene may be null, but layOutScene must be callable because SetPlotsShown calls it
// unchecked. The constructor itself does not call it: the stored plots state is applied with the
// action's signals blocked. The window is held by reference and is also the parent that deletes
// this object.
CSideColumn::CSideColumn(TemplateDialog& window, QWidget* scene, std::function<void()> layOutScene)
    : QObject(&window), m_window(window), m_scene(scene), m_layOutScene(std::move(layOutScene)) {
    if (scene) {
        // The column takes the scene's left edge; the scene keeps its margins to the window.
        const QRect area = scene->geometry();
        m_sideLeft = area.x();
        scene->move(area.x() + kSideColumnWidth, area.y());
    } else {
        // With no scene to push aside, the column starts at the window's old right edge, in the
        // strip the resize below adds.
        m_sideLeft = m_window.width();
    }
    // The window grows by as much as the scene was moved, so the scene keeps its size and its
    // distance to the right edge.
    m_window.resize(m_window.width() + kSideColumnWidth, m_window.height());

    // These need m_sideLeft from above, and AddViewMenu makes m_plotsAction, which is set further
    // down.
    AddUnits();
    AddSideColumn();
    AddViewMenu();

    m_plots = new CPlotPanel(&m_window);
    m_plots->hide();
    m_plots->SetSaveCheck([](QWidget* parent, const QString& path) {
        return MayWriteFiles(parent, tr("Plots").toStdString(),
                             {{"the plots' file", path.toStdString(), true}});
    });
    const auto settings = UserSettings();
    // The span is stored as text and read back as a number, 60 seconds when nothing is stored. It
    // is set before WindowSecondsChanged is connected, so that taking over the stored value cannot
    // write it back.
    m_plots->SetWindowSeconds(
        TextToNumber(settings->value(QLatin1String(kPlotWindowKey), QStringLiteral("60"))
                         .toString()
                         .toStdString()));
    const bool shown = settings->value(QLatin1String(kPlotsShownKey), 0).toInt() != 0;
    connect(m_plots, &CPlotPanel::WindowSecondsChanged, this, [](double seconds) {
        UserSettings()->setValue(QLatin1String(kPlotWindowKey),
                                 QString::fromStdString(GeneralForm(seconds, 5)));
    });
    {
        // Taken as stored: nothing to write back.
        const QSignalBlocker quiet(m_plotsAction);
        m_plotsAction->setChecked(shown);
    }
    // With the toggled signal blocked, SetPlotsShown has not run, so the panel has to be shown
    // here.
    if (shown)
        m_plots->show();

    // Enter in a field applies it (the fields apply every change at once) and leaves the run
    // going: the window takes Enter from its fields before a default button could.
    if (auto* exit = m_window.Control<QPushButton>(MainWindowIds::kExit))
        exit->setDefault(false);
    m_window.installEventFilter(this);
    // Comes last because it measures the children made above and asks whether the plots are
    // visible.
    UpdateMinimumSize();
}

// Puts a unit beside each read-out and wires the two typed fields to the number check. A control
// the template lacks is skipped.
void CSideColumn::AddUnits() {
    for (const FieldUnit& f : kReadouts) {
        QLineEdit* field = m_window.Control<QLineEdit>(f.id);
        if (!field)
            continue;
        // Selectable and copyable; the next tick would overwrite anything typed.
        field->setReadOnly(true);
        field->setToolTip(tr(f.tip));
        // The side column's place in the time row belongs to the sway read-out, so the "s" goes
        // into the gap between the time field and the column. With the field's right edge at 200
        // and the column at 230, it starts at 203 and is 26 wide, ending at 228; a narrower gap
        // still gets 8.
        QLabel* unit = f.id == kReadoutSimulationTime ? new QLabel(tr(f.unit), &m_window)
                                                      : SideLabel(tr(f.unit), field->geometry());
        if (f.id == kReadoutSimulationTime) {
            const QRect g = field->geometry();
            unit->setGeometry(g.right() + 3, g.y(), std::max(8, m_sideLeft - g.right() - 4),
                              g.height());
        }
        unit->setToolTip(tr(f.tip));
    }
    const struct {
        int id;
        const char* tip;
    } inputs[] = {{MainWindowIds::kLoadCgZ, kCgZTip}, {MainWindowIds::kLoadMass, kMassTip}};
    for (const auto& input : inputs) {
        QLineEdit* field = m_window.Control<QLineEdit>(input.id);
        if (!field)
            continue;
        field->setToolTip(tr(input.tip));
        // textChanged also fires when the program sets the text, so a loaded value is checked as
        // well as a typed one.
        connect(field, &QLineEdit::textChanged, this, [this, field] { MarkNumberText(field); });
        // Enter hands the keyboard back to the view, so that the next driving key drives instead
        // of typing over the value.
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (m_scene)
                m_scene->setFocus(Qt::OtherFocusReason);
        });
    }
}

// Makes a label in the side column on the same row as the given rectangle: only its y and height
// are used. The window owns the label.
QLabel* CSideColumn::SideLabel(const QString& text, const QRect& besides) {
    auto* label = new QLabel(text, &m_window);
    label->setGeometry(m_sideLeft + 2, besides.y(), kSideColumnWidth - 6, besides.height());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void CSideColumn::AddSideColumn() {
    // The sway read-out beside the simulated time, in the same form as the template's.
    QWidget* time = m_window.Control<QLineEdit>(kReadoutSimulationTime);
    // The fallback row serves a template without the time field; the sway caption then sits at y
    // 4, one row height of 20 above 24.
    const QRect timeRect = time ? time->geometry() : QRect(m_sideLeft, 24, 100, 20);
    auto* swayLabel = new QLabel(tr("Sway (load y):"), &m_window);
    swayLabel->setGeometry(m_sideLeft + 2, std::max(0, timeRect.y() - timeRect.height()),
                           kSideColumnWidth - 6, timeRect.height());
    m_sway = new QLineEdit(&m_window);
    m_sway->setObjectName(QStringLiteral("swayReadout"));
    m_sway->setReadOnly(true);
    // The 30 left free holds the unit: a gap of 3 and a label 24 wide, ending inside the column.
    m_sway->setGeometry(m_sideLeft + 2, timeRect.y(), kSideColumnWidth - 30, timeRect.height());
    m_sway->setToolTip(tr("Sway: the load's position across the trolley travel, y [m]"));
    swayLabel->setToolTip(m_sway->toolTip());
    auto* swayUnit = new QLabel(tr("m"), &m_window);
    swayUnit->setGeometry(m_sway->geometry().right() + 3, timeRect.y(), 24, timeRect.height());

    // The values the model uses, beside the typed ones while they ramp toward them.
    if (QLineEdit* cgZ = m_window.Control<QLineEdit>(MainWindowIds::kLoadCgZ)) {
        // Empty until the first good tick fills it. AfterTick tests the pointer, since a template
        // without the field gets no label.
        m_cgZInUse = SideLabel(QString(), cgZ->geometry());
        m_cgZInUse->setObjectName(QStringLiteral("cgZInUse"));
        m_cgZInUse->setToolTip(
            tr("The centre-of-gravity height the model uses now; it moves "
               "0.05 m per tick toward the typed one [m]"));
    }
    if (QLineEdit* mass = m_window.Control<QLineEdit>(MainWindowIds::kLoadMass)) {
        m_massInUse = SideLabel(QString(), mass->geometry());
        m_massInUse->setObjectName(QStringLiteral("massInUse"));
        m_massInUse->setToolTip(
            tr("The mass the model uses now; it moves 1 kg per tick toward "
               "the typed one [kg]"));
    }

    // The slider's angle in degrees beside it.
    if (QSlider* slider = m_window.Control<QSlider>(kSkewSlider)) {
        slider->setToolTip(
            tr("Skew command [degrees], %1 to %2").arg(-kSkewSliderLimit).arg(kSkewSliderLimit));
        m_sliderValue = SideLabel(QString(), slider->geometry());
        m_sliderValue->setObjectName(QStringLiteral("sliderValue"));
        m_sliderValue->setToolTip(slider->toolTip());
        const auto show = [this](int degrees) {
            m_sliderValue->setText(tr("%1\u00b0 skew").arg(degrees));
        };
        connect(slider, &QSlider::valueChanged, this, show);
        // valueChanged reports changes only, so the starting angle has to be written once by hand.
        show(slider->value());
    }

    // The lamps beside the buttons.
    m_lamps = new CControllerLamps(&m_window);
    QWidget* top = m_window.ControlWidget(MainWindowIds::kConfigure);
    QWidget* bottom = m_window.ControlWidget(MainWindowIds::kHelp);
    if (top && bottom) {
        const int y = top->geometry().y();
        // The lamps span from the top of the Configure button to the bottom of the Help button. As
        // a QRect's bottom is its last row, the height needs the + 1: from y 100 to bottom 219 is
        // 120.
        m_lamps->setGeometry(m_sideLeft + 2, y, kSideColumnWidth - 4,
                             bottom->geometry().bottom() - y + 1);
    }
    // Gives the lamps a state before the first tick, from default switches and the current crane
    // parameters.
    m_lamps->Show(ControllerSwitches{}, theCraneParameters);
}

void CSideColumn::AddViewMenu() {
    m_viewMenu = new QMenu(tr("View"), &m_window);
    m_plotsAction = m_viewMenu->addAction(tr("Plots"));
    m_plotsAction->setObjectName(QStringLiteral("plotsAction"));
    m_plotsAction->setCheckable(true);
    m_plotsAction->setShortcut(QKeySequence(Qt::Key_P));
    // Like the clock's keys: also with the focus in the 3-D view's own window.
    m_plotsAction->setShortcutContext(Qt::ApplicationShortcut);
    // The menu hangs on a button and a right click, not on a menu bar, so the action is added to
    // the window itself for its shortcut to work.
    m_window.addAction(m_plotsAction);
    // Runs for a click, the shortcut and SetPlotsShown alike, so each change of the check mark is
    // both applied and stored.
    connect(m_plotsAction, &QAction::toggled, this, [this](bool shown) {
        SetPlotsShown(shown);
        UserSettings()->setValue(QLatin1String(kPlotsShownKey), shown ? 1 : 0);
    });
    m_viewMenu->addAction(tr("Save plots as PNG..."), this, [this] {
        // The panel is shown and laid out before its picture is saved; if it was hidden, this also
        // stores it as shown. The CSV entry below leaves the panel as it is.
        SetPlotsShown(true);
        m_plots->AskSavePng();
    });
    m_viewMenu->addAction(tr("Save plotted rows as CSV..."), this,
                          [this] { m_plots->AskSaveCsv(); });

    m_viewButton = new QToolButton(&m_window);
    m_viewButton->setObjectName(QStringLiteral("viewButton"));
    m_viewButton->setText(tr("View"));
    m_viewButton->setMenu(m_viewMenu);
    m_viewButton->setPopupMode(QToolButton::InstantPopup);
    m_viewButton->setToolTip(tr("Plots (P) and saving them; the model"));
    if (QWidget* exit = m_window.ControlWidget(MainWindowIds::kExit)) {
        const QRect g = exit->geometry();
        m_viewButton->setGeometry(m_sideLeft + 2, g.y(), kSideColumnWidth / 2, g.height());
    }
}

// Accepts a whole decimal number with optional sign, exponent and surrounding blanks: "5.", ".5"
// and "-1.2e3" pass. Empty text, ".", "1,5" and "1e" do not, so clearing a field marks it.
bool CSideColumn::IsNumberText(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

// The mark lives on the field as a dynamic property; a field that was never marked has none, which
// reads as false.
bool CSideColumn::MarkedAsNotANumber(const QLineEdit* field) {
    return field->property("notANumber").toBool();
}

void CSideColumn::MarkNumberText(QLineEdit* field) {
    const bool marked = !IsNumberText(field->text());
    // Only an unmarked field that stays unmarked is left alone. One that stays marked goes on,
    // because its tip quotes the number in use, which may change with each key typed.
    if (marked == MarkedAsNotANumber(field) && !marked)
        return;
    field->setProperty("notANumber", marked);
    const char* tip =
        field == m_window.Control<QLineEdit>(MainWindowIds::kLoadMass) ? kMassTip : kCgZTip;
    if (marked) {
        field->setStyleSheet(QStringLiteral("QLineEdit { background: #ffd8d0; }"));
        const double used = TextToNumber(field->text().toStdString());
        field->setToolTip(tr("Not a number: the crane takes %1, what the text begins with")
                              .arg(QString::fromStdString(GeneralForm(used, 5))));
    } else {
        field->setStyleSheet(QString());
        field->setToolTip(tr(tip));
    }
}

// After a failed tick, or one without a row, the read-outs, plots and lamps keep what the last
// good tick showed.
void CSideColumn::AfterTick(const TickReport& report) {
    if (!report.error.empty() || !report.row)
        return;
    const TraceRow& row = *report.row;
    m_plots->AddRow(row);
    m_sway->setText(SwayText(row.loadY));
    if (m_massInUse)
        m_massInUse->setText(
            tr("kg, in use %1").arg(QString::fromStdString(FormatFixed(row.simMass, 0, 0))));
    if (m_cgZInUse)
        m_cgZInUse->setText(
            tr("m, in use %1").arg(QString::fromStdString(FormatFixed(row.cgZ, 0, 2))));
    m_lamps->Show(ControllerSwitchesOf(report.params, report.input.buttons,
                                       report.data.state->skewControlActive),
                  report.params);
}

// Only the plots start over; the labels and lamps keep their last values until the next good tick.
void CSideColumn::OnReset() { m_plots->Restart(); }

bool CSideColumn::PlotsShown() const { return m_plotsAction->isChecked(); }

void CSideColumn::SetPlotsShown(bool shown) {
    if (m_plotsAction->isChecked() != shown) {
        // The toggled handler calls this method again with the check mark already equal to shown,
        // so the work below is done once, in that inner call, and the outer one returns.
        m_plotsAction->setChecked(shown);  // comes back here through toggled
        return;
    }
    // Visibility is set first because UpdateMinimumSize and SplitSceneArea both ask for it. Redraw
    // comes after the layout, so that the plots are drawn at their new size.
    m_plots->setVisible(shown);
    UpdateMinimumSize();
    m_layOutScene();
    if (shown)
        m_plots->Redraw();
}

// Returns the part of the area left to the scene and places the plots under it; with the plots
// hidden the scene gets the whole area. isVisibleTo holds even before the window itself is on
// screen.
QRect CSideColumn::SplitSceneArea(const QRect& area) {
    if (!m_plots || !m_plots->isVisibleTo(&m_window))
        return area;
    const int gap = 4;
    // The plots take 52 percent, or their minimum if that is more. An area 600 high at y 0 gives
    // them 312, when their minimum is no larger; the scene gets 284, rows 0 to 283, and the plots
    // start at 288 after the gap of 4.
    const int plotsHeight = std::max(m_plots->minimumSizeHint().height(), area.height() * 52 / 100);
    QRect sceneRect = area;
    sceneRect.setHeight(std::max(0, area.height() - plotsHeight - gap));
    // The height is what remains below the scene, not plotsHeight: in an area too low for both,
    // the scene shrinks to nothing and the plots are cut to fit.
    m_plots->setGeometry(area.x(), sceneRect.bottom() + 1 + gap, area.width(),
                         area.bottom() - sceneRect.bottom() - gap);
    m_plots->raise();
    return sceneRect;
}

void CSideColumn::UpdateMinimumSize() {
    // Every control of the left-hand columns in sight, room for a tick error under them, and a
    // scene (and the plots) that still show something.
    int bottom = 0;
    int right = m_sideLeft + kSideColumnWidth;
    for (QWidget* child : m_window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == m_scene || child == m_plots || child->objectName() == "tickError")
            continue;
        // A child counts by its left edge: one starting left of the side column's right edge must
        // fit in the height.
        if (child->geometry().x() < right)
            bottom = std::max(bottom, child->geometry().bottom() + 1);
    }
    const int line = m_window.fontMetrics().height();
    // Four text lines are kept free for the tick error, whose own label is left out above so that
    // its size does not feed back into the minimum. A bottom of 400 with lines of 16 gives 464.
    int height = bottom + 4 * line;
    int width = right + 200;
    if (QWidget* scene = m_scene) {
        const int rightMargin = 8;
        width = std::max(width, scene->x() + 200 + rightMargin);
        if (m_plots && m_plots->isVisibleTo(&m_window))
            height =
                std::max(height, scene->y() + 120 + m_plots->minimumSizeHint().height() + line);
    }
    m_window.setMinimumSize(width, height);
}

// Sees the window's own events, among them keys and right clicks that its child widgets left
// unhandled. Returning true ends an event here; the rest go on to the window as usual.
bool CSideColumn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A focused button has taken its Enter already; what comes here is from a field.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    if (watched == &m_window && event->type() == QEvent::ContextMenu) {
        m_viewMenu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}
