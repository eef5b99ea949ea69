/*
 * Supplies the input of each tick and writes out what the tick did. Next() takes either a
 * recording's row or a live reading, in which the stick and then the keys are laid over the
 * window's fields; both paths move the skew slider. AfterTick() passes the finished tick to the
 * recorder and the trace file. UseRunFiles() selects the replay path and opens the outputs' use,
 * while a legend and a notice label over the view tell the operator which source drives.
 */
#include "driving/tick_input.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "config_ui/dialog_builder.h"
#include "driving/drive_key_filter.h"
#include "driving/key_legend.h"
#include "driving/slider_from_axis.h"
#include "sim/crane_data.h"
#include "sim/trace_row.h"
#include "window/main_window_parts.h"
#include "window/view_overlay.h"

namespace {

// How long "plugged in" stays on the screen; "unplugged" stays until the next notice.
constexpr int kNoticeMs = 5000;

}  // namespace

CTickInput::CTickInput(TemplateDialog& window, QWidget* scene, JoystickDevice& device,
                       CJoyStick& joystick, const OperatorInput& fields)
    : QObject(&window),
      m_window(window),
      m_scene(scene),
      m_slider(window.Control<QSlider>(MainWindowIds::kSkewSlider)),
      m_fields(fields),
      m_sticks(std::make_unique<CStickHub>(device, joystick)) {
    QWidget* view = scene;
    m_legend = new CKeyLegend(&window, view);
    m_filter = new CDriveKeyFilter(
        &window, view, m_keys, [this] { ToggleLegend(); }, this);
    if (view) {
        // The view's context menu offers the legend too.
        auto* keys = new QAction(tr("Keys...\tF1"), view);
        connect(keys, &QAction::triggered, this, &CTickInput::ToggleLegend);
        view->addAction(keys);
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
    m_filter->SetKeysIgnored(m_files.replaying);
    if (m_files.replaying) {
        // Only the rows are moved out of m_files; its replay flag and path stay behind for
        // Replaying(), the notices and the legend.
        m_replay = std::make_unique<CommandRowsSource>(std::move(m_files.replay), OperatorInput{});
        // The recording types into the load fields and presses Reset; the operator does not.
        for (int id : {MainWindowIds::kLoadMass, MainWindowIds::kLoadCgZ}) {
            if (QLineEdit* field = m_window.Control<QLineEdit>(id))
                field->setReadOnly(true);
        }
        if (QWidget* reset = m_window.ControlWidget(MainWindowIds::kReset))
            reset->setEnabled(false);
        ShowNotice(tr("Replaying %1").arg(QString::fromStdString(m_files.replayPath)), true);
    }
    if (m_files.trace) {
        // Flushed at once, so the header is in the file before the first tick is traced.
        std::fputs(kTraceHeader, m_files.trace.get());
        std::fputc('\n', m_files.trace.get());
        std::fflush(m_files.trace.get());
    }
    if (m_files.record) {
        // The lambda holds a bare pointer while m_files keeps the file open. m_recorder is
        // declared after m_files and so is destroyed first, which keeps the pointer valid for the
        // recorder's whole life.
        std::FILE* record = m_files.record.get();
        m_recorder = std::make_unique<Recorder>(Recorder::FirstRow::kOverDefaults,
                                                [record](const std::string& line) {
                                                    std::fputs(line.c_str(), record);
                                                    std::fflush(record);
                                                });
    }
    UpdateSource();
}

OperatorInput CTickInput::Next(std::int64_t tick, std::vector<SettingAssignment>& settings) {
    m_last = m_replay ? ReplayInput(tick, settings) : LiveInput();
    return m_last;
}

// A live peek runs all of LiveInput(), so it can show a notice and move the slider, but it leaves
// m_last as the last tick set it.
OperatorInput CTickInput::PeekInput() {
    // Reading the stick and the keys is what the tick does first; it takes them again.
    return m_replay ? m_fields : LiveInput();
}

OperatorInput CTickInput::ReplayInput(std::int64_t tick, std::vector<SettingAssignment>& settings) {
    const OperatorInput input = m_replay->Next(tick, settings);
    // The texts are set only on the tick where a row begins, so the fields' handlers are not fed
    // again on every tick that the row holds.
    if (m_replay->RowBegan()) {
        // The row's field texts typed into the fields: their handlers take them, as harbex-sim's
        // tick does.
        if (QLineEdit* cgZ = m_window.Control<QLineEdit>(MainWindowIds::kLoadCgZ))
            cgZ->setText(QString::fromStdString(input.cgZText));
        if (QLineEdit* mass = m_window.Control<QLineEdit>(MainWindowIds::kLoadMass))
            mass->setText(QString::fromStdString(input.massText));
        if (m_replay->Ended())
            ShowNotice(tr("Replayed %1; its last input holds")
                           .arg(QString::fromStdString(m_files.replayPath)),
                       true);
    }
    // The slider widget limits the value to its own range; the input returned to the tick keeps
    // the row's value as it was read.
    if (m_slider)
        m_slider->setValue(input.slider);
    return input;
}

OperatorInput CTickInput::LiveInput() {
    // Poll() comes first because the notice, the source name and the state read below all describe
    // the stick as of this poll.
    m_sticks->Poll();
    const std::string notice = m_sticks->TakeNotice();
    // With no stick left after the poll the notice stays up; otherwise it goes after kNoticeMs.
    if (!notice.empty())
        ShowNotice(QString::fromStdString(notice), m_sticks->State().kind == StickKind::kNone);
    UpdateSource();

    const StickState& stick = m_sticks->State();
    QSlider* slider = m_slider;
    if (slider) {
        // A joystick's third axis moves the slider as it always did; steps come on top.
        if (stick.kind == StickKind::kJoystick) {
            // For example z = 0.5 gives 5.5 and position 5, while z = 0.05 gives 0.55 and leaves
            // the slider alone, so that a stick near its centre does not undo a position set by
            // hand. Slightly negative values do move it: z = -0.05 gives -0.55, which truncates to
            // 0.
            if (const auto position = SliderPositionFromAxis(stick.z * kSliderPerAxis,
                                                             slider->minimum(), slider->maximum()))
                slider->setValue(*position);
        }
        // The stick's steps join those of the keys in one count, which is then turned into a
        // slider position in one go.
        m_keys.skewSteps += stick.skewSteps;
        if (m_keys.skewSteps != 0)
            slider->setValue(TakeSkewSteps(m_keys, slider->value()));
    }

    // The order matters: the copy brings the field texts and Reset, the stick overwrites the axes
    // and the four buttons, and the keys go on last so that they can override the stick.
    OperatorInput input = m_fields;
    input.x = stick.x;
    input.y = stick.y;
    for (int b = 0; b < 4; ++b)
        input.buttons[b] = stick.buttons[b];
    ApplyDriveKeys(m_keys, input);
    // Read after the axis and the steps have moved the slider, so this tick already gets the new
    // position; without a slider it is 0.
    input.slider = slider ? slider->value() : 0;
    ShowNotches();
    return input;
}

void CTickInput::ShowNotches() {
    // The notches over the view while they are on; a word when they go off.
    const std::string notches = NotchText(m_keys);
    // Comparing with the text last shown makes a notice only on a change; otherwise every tick
    // would write over the other notices.
    if (notches == m_notchesShown)
        return;
    if (!notches.empty())
        ShowNotice(QString::fromStdString(notches), true);
    else
        ShowNotice(tr("Notches off: a drive key drives at full stroke while held"), false);
    m_notchesShown = notches;
}

void CTickInput::AfterTick(const TickReport& report) {
    if (m_recorder)
        m_recorder->Record(report.tick, report.input, report.params);
    // A report without a row adds no line to the trace, though its input still goes to the
    // recorder above.
    if (m_files.trace && report.row) {
        std::fputs(TraceCsvLine(*report.row).c_str(), m_files.trace.get());
        std::fflush(m_files.trace.get());
    }
}

void CTickInput::ShowNotice(const QString& text, bool stays) {
    m_notice->setText(text);
    m_notice->adjustSize();
    PlaceNotice();
    m_notice->show();
    m_notice->raise();
    if (!stays) {
        // The label is the timer's context, so nothing runs once it is destroyed. The text is
        // compared because a different notice may have replaced this one within the five seconds,
        // and that one must not be hidden early.
        QTimer::singleShot(kNoticeMs, m_notice, [label = m_notice, text] {
            if (label->text() == text)
                label->hide();
        });
    }
}

void CTickInput::PlaceNotice() {
    QWidget* view = m_scene;
    // The mapped point is the notice's bottom left corner, hence the height taken off below: in a
    // view 600 high a notice 24 high spans 568 to 592.
    const QPoint corner = view ? view->mapTo(&m_window, QPoint(8, view->height() - 8))
                               : QPoint(8, m_window.height() - 8);
    m_notice->move(corner.x(), corner.y() - m_notice->height());
}

bool CTickInput::eventFilter(QObject* watched, QEvent* event) {
    // The constructor installs this filter on the view alone, so `watched` needs no test.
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
    return QObject::eventFilter(watched, event);
}

QString CTickInput::NoticeText() const {
    // isHidden() reports only an explicit hide, so the text is also returned while the main window
    // itself is not on the screen.
    return m_notice->isHidden() ? QString() : m_notice->text();
}

void CTickInput::ToggleLegend() {
    UpdateSource();
    m_legend->Toggle();
}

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
