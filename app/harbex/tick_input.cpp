/*
 * Settles the operator input of each tick and writes the run's recording and trace. NextInput
 * advances the tick number, takes the input either from the replayed rows or from stick, keys,
 * slider and window fields, and records it; AfterTick then writes the trace row under the same
 * number. UseRunFiles belongs before the first tick, since replayed rows are matched by tick
 * number. The rest keeps the notice and the key legend in place over the 3-D view.
 */
#include "tick_input.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "drive_key_filter.h"
#include "harbex_dlg.h"
#include "key_legend.h"
#include "params/setting_keys.h"
#include "sim/crane_data.h"
#include "sim/trace_row.h"
#include "slider_from_axis.h"
#include "view_overlay.h"

namespace {

// How long "plugged in" stays on the screen; "unplugged" stays until the next notice.
constexpr int kNoticeMs = 5000;

}  // namespace

CTickInput::CTickInput(CHarbexDlg& window, JoystickDevice& device, CJoyStick& joystick)
    : QObject(&window),
      m_window(window),
      m_sticks(std::make_unique<CStickHub>(device, joystick)),
      m_parametersBefore(theCraneParameters) {
    QWidget* view = window.SceneWidget();
    m_legend = new CKeyLegend(&window, view);
    m_filter = new CDriveKeyFilter(
        &window, view, m_keys, [this] { ToggleLegend(); }, this);
    if (view) {
        // The view's context menu offers the legend too.
        auto* keys = new QAction(tr("Keys...\tF1"), view);
        connect(keys, &QAction::triggered, this, &CTickInput::ToggleLegend);
        view->addAction(keys);
        // Lets eventFilter move the notice along with the view and keep it and the legend on top.
        view->installEventFilter(this);
    }
    m_notice = new QLabel(&window);
    m_notice->setObjectName(QStringLiteral("inputNotice"));
    MakeViewOverlay(m_notice);
    m_notice->setStyleSheet(QStringLiteral("background: rgba(255,255,240,230); padding: 3px;"));
    m_notice->hide();
    UpdateSource();
}

CTickInput::~CTickInput() = default;

void CTickInput::UseRunFiles(RunFiles files) {
    m_files = std::move(files);
    m_parametersBefore = theCraneParameters;
    m_filter->SetKeysIgnored(m_files.replaying);
    if (m_files.replaying) {
        // The recording types into the load fields and presses Reset; the operator does not.
        for (int id : {CHarbexDlg::kLoadMass, CHarbexDlg::kLoadCgZ}) {
            if (QLineEdit* field = m_window.Field(id))
                field->setReadOnly(true);
        }
        if (QWidget* reset = m_window.ControlWidget(CHarbexDlg::kReset))
            reset->setEnabled(false);
        ShowNotice(tr("Replaying %1").arg(QString::fromStdString(m_files.replayPath)), true);
    }
    if (m_files.trace) {
        std::fputs(kTraceHeader, m_files.trace.get());
        std::fputc('\n', m_files.trace.get());
        // Flushed here and after each row, so that a run that ends abruptly still leaves the rows
        // written so far.
        std::fflush(m_files.trace.get());
    }
    if (m_files.record) {
        std::fputs(kRecordingHeader, m_files.record.get());
        std::fputc('\n', m_files.record.get());
        std::fflush(m_files.record.get());
    }
    UpdateSource();
}

OperatorInput CTickInput::NextInput(const OperatorInput& fields) {
    // Counted before the input is taken, so that ReplayInput, Record and AfterTick all use the
    // same number for this tick.
    ++m_tick;
    const OperatorInput input = m_files.replaying ? ReplayInput() : LiveInput(fields);
    if (m_files.record)
        Record(input);
    m_last = input;
    return input;
}

OperatorInput CTickInput::ReplayInput() {
    // A row's input holds until the next row, but its Reset counts for one tick only. With rows at
    // ticks 1 and 50 and Reset in the second, tick 50 resets and tick 51 returns the same input
    // without it.
    m_replayInput.reset = false;
    // Matched by equality, one row a tick: the rows must be in rising tick order, as one whose
    // tick has passed would hold up those after it.
    if (m_nextRow < m_files.replay.size() && m_files.replay[m_nextRow].tick == m_tick) {
        const CommandRow& row = m_files.replay[m_nextRow++];
        // As harbex-sim: the settings, then the field texts (their handlers run now), then Reset.
        for (const auto& [key, value] : row.settings)
            ApplySetting(theCraneParameters, key, value);
        m_replayInput = row.input;
        if (QLineEdit* cgZ = m_window.Field(CHarbexDlg::kLoadCgZ))
            cgZ->setText(QString::fromStdString(row.input.cgZText));
        if (QLineEdit* mass = m_window.Field(CHarbexDlg::kLoadMass))
            mass->setText(QString::fromStdString(row.input.massText));
        if (m_nextRow == m_files.replay.size())
            ShowNotice(tr("Replayed %1; its last input holds")
                           .arg(QString::fromStdString(m_files.replayPath)),
                       true);
    }
    // Done at every tick, not just at a new row, so that a slider moved by hand goes back. The
    // input returned is the recorded one, not read back from the slider.
    if (m_window.m_slider)
        m_window.m_slider->setValue(m_replayInput.slider);
    return m_replayInput;
}

OperatorInput CTickInput::LiveInput(const OperatorInput& fields) {
    m_sticks->Poll();
    const std::string notice = m_sticks->TakeNotice();
    if (!notice.empty())
        ShowNotice(QString::fromStdString(notice), m_sticks->State().kind == StickKind::kNone);
    UpdateSource();

    const StickState& stick = m_sticks->State();
    QSlider* slider = m_window.m_slider;
    if (slider) {
        // A joystick's third axis moves the slider as it always did; steps come on top.
        if (stick.kind == StickKind::kJoystick) {
            if (const auto position = SliderPositionFromAxis(stick.z * kSliderPerAxis,
                                                             slider->minimum(), slider->maximum()))
                slider->setValue(*position);
        }
        m_keys.skewSteps += stick.skewSteps;
        // The slider is read after the axis may have moved it, so the steps count from the new
        // position. Steps from the keys and the stick are taken together.
        if (m_keys.skewSteps != 0)
            slider->setValue(TakeSkewSteps(m_keys, slider->value()));
    }

    // Starts as a copy of the fields' input; what is not overwritten below, such as the load
    // texts, passes through.
    OperatorInput input = fields;
    input.x = stick.x;
    input.y = stick.y;
    for (int b = 0; b < 4; ++b)
        input.buttons[b] = stick.buttons[b];
    // Must follow the copying of the stick's values, which would otherwise overwrite what the keys
    // put in.
    ApplyDriveKeys(m_keys, input);
    input.slider = slider ? slider->value() : 0;
    return input;
}

void CTickInput::Record(const OperatorInput& input) {
    CommandRow row;
    row.tick = m_tick;
    row.input = input;
    // The first row names the model and what differs from the defaults, so that harbex-sim
    // --defaults replays the recording whatever the per-user settings were; then the changes.
    row.settings = m_recordedAny ? ChangedSettings(m_parametersBefore, theCraneParameters)
                                 : SettingsOverDefaults(theCraneParameters);
    // Moved on before the early return below, yet no change is lost: a tick with changed settings
    // always writes its row.
    m_parametersBefore = theCraneParameters;
    // Only changes are written: an input held from tick 1 to 200 and changed at 201 gives rows 1
    // and 201, and ReplayInput holds the first in between. A Reset is written even if nothing else
    // changed.
    if (m_recordedAny && SameHeldInput(input, m_recorded) && !input.reset && row.settings.empty())
        return;
    m_recordedAny = true;
    m_recorded = input;
    std::fputs(RecordingLine(row).c_str(), m_files.record.get());
    std::fflush(m_files.record.get());
}

void CTickInput::AfterTick(double simTime) {
    // A tick without crane state leaves no row in the trace.
    if (!m_files.trace || !theCraneData.state)
        return;
    std::fputs(TraceCsvLine(TraceRowOf(m_tick, simTime, *theCraneData.state)).c_str(),
               m_files.trace.get());
    std::fflush(m_files.trace.get());
}

void CTickInput::ShowNotice(const QString& text, bool stays) {
    m_notice->setText(text);
    // Sized to the new text first, because PlaceNotice works from the label's height.
    m_notice->adjustSize();
    PlaceNotice();
    m_notice->show();
    m_notice->raise();
    if (!stays) {
        // The text is compared when the time is up, so that an older timer does not hide a
        // different notice shown since. With the label as context, the timer's call is dropped if
        // the label is gone.
        QTimer::singleShot(kNoticeMs, m_notice, [label = m_notice, text] {
            if (label->text() == text)
                label->hide();
        });
    }
}

void CTickInput::PlaceNotice() {
    QWidget* view = m_window.SceneWidget();
    // The label is a child of the window, so the view's corner is mapped to window coordinates. In
    // a view 600 high, a label 20 high has its top at 572, 8 above the lower edge.
    const QPoint corner = view ? view->mapTo(&m_window, QPoint(8, view->height() - 8))
                               : QPoint(8, m_window.height() - 8);
    m_notice->move(corner.x(), corner.y() - m_notice->height());
}

bool CTickInput::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
    case QEvent::Show:
        PlaceNotice();
        // The window raises the view once it fills its area; what is over it stays over it.
        if (!m_notice->isHidden())
            m_notice->raise();
        if (!m_legend->isHidden())
            m_legend->raise();
        break;
    default:
        break;
    }
    // The event is only observed; the view still gets it.
    return QObject::eventFilter(watched, event);
}

QString CTickInput::NoticeText() const {
    // Tests isHidden rather than isVisible, so that a notice shown before the window itself is
    // counts too.
    return m_notice->isHidden() ? QString() : m_notice->text();
}

void CTickInput::ToggleLegend() {
    // Brings the source line up to date before the legend can appear.
    UpdateSource();
    m_legend->Toggle();
}

// LiveInput calls this at every tick, so the legend follows a stick being plugged in or out.
void CTickInput::UpdateSource() {
    if (m_files.replaying) {
        m_legend->SetSource(tr("the recording %1 (the keys do nothing)")
                                .arg(QString::fromStdString(m_files.replayPath)));
        return;
    }
    const std::string stick = m_sticks->SourceName();
    m_legend->SetSource(stick.empty() ? tr("keyboard")
                                      : QString::fromStdString(stick) + tr(" and the keyboard"));
}
