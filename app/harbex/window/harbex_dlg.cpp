#include "window/harbex_dlg.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QTimer>

#include <exception>
#include <iostream>

#include "clock/simulation_pacer.h"
#include "config_ui/hb_config.h"
#include "config_ui/main_window_ref.h"
#include "driving/tick_input.h"
#include "exercises/window_exercise.h"
#include "params/crane_limits.h"
#include "params/crane_parameters.h"
#include "res/dialog_templates.h"
#include "res/resource_images.h"
#include "scene/com.h"
#include "scene/scene_manager.h"
#include "sim/crane_data.h"
#include "window/first_run_hint.h"
#include "window/manual_window.h"
#include "window/model_choice.h"
#include "window/refresh_limiter.h"
#include "window/side_column.h"
#include "window/view_notice.h"

CHarbexDlg::CHarbexDlg(JoystickDevice& joystickDevice, SceneControlFactory makeSceneControl,
                       QWidget* parent)
    : TemplateDialog(res::kMainWindowTemplate, parent), m_joystick(joystickDevice) {
    // The joystick has been probed (and the operator maybe asked) before the window shows.
    m_hIcon = res::AppIcon();
    MarkAsMainWindow(this);
    SetHelpOpener(&CManualWindow::Open);
    BuildControls(makeSceneControl);
    m_sideColumn = new CSideColumn(*this, m_sceneControl.widget, [this] { PlaceSceneControl(); });
    // The extras widen the window, and its minimum size may make it taller than the template:
    // the scene keeps its margins to the edges as they are now.
    if (m_sceneControl.widget) {
        const QRect area = m_sceneControl.widget->geometry();
        m_sceneRightMargin = width() - (area.x() + area.width());
        m_sceneBottomMargin = height() - (area.y() + area.height());
    }
    if (m_sideColumn->PlotsShown())
        PlaceSceneControl();
    BindMessages();
    m_loop = std::make_unique<RunLoop>(theCraneParameters, theCraneData, m_simClock,
                                       &theSceneManager, this);
    m_tickInput = new CTickInput(*this, m_sceneControl.widget, joystickDevice, m_joystick, m_input);
    CWindowExercise::WindowHooks hooks;
    hooks.reset = [this] { OnReset(); };
    hooks.showNodes = m_sceneControl.showNodes;
    hooks.bindViewpoint = m_sceneControl.bindViewpoint;
    hooks.setPace = [this](const Pace& pace) {
        const Pace before = m_pacer->CurrentPace();
        m_pacer->SetPace(pace);
        return before;
    };
    hooks.liveSource = m_tickInput;
    m_exercise =
        new CWindowExercise(*this, m_sceneControl.widget, *m_loop, *m_tickInput, std::move(hooks));
    m_modelChoice = new CModelChoice(m_sideColumn->ViewMenu(), m_modelLabel, this);
    // The run's observers in the order they write: the run's files, the exercise, the plots and
    // read-outs beside the template's, then the window's own notices.
    m_loop->SetSource(m_tickInput);
    m_loop->AddObserver(m_tickInput);
    m_loop->AddObserver(m_exercise);
    m_loop->AddObserver(m_sideColumn);
    m_loop->AddObserver(this);
    // A focused button takes Space (it presses it), so a click leaves the keyboard where it was,
    // with the view or a read-out, where Space and the clock's other keys act; Tab still reaches
    // every button.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (button->focusPolicy() == Qt::StrongFocus)
            button->setFocusPolicy(Qt::TabFocus);
    }
}

CHarbexDlg::~CHarbexDlg() {
    // Balances the apartment use that the scene link began; the joystick goes after this.
    com::CoUninitialize();
    if (theMainDialog == this)
        theMainDialog = nullptr;
}

void CHarbexDlg::BuildControls(const SceneControlFactory& makeSceneControl) {
    // The 3-D view takes the place and size of control 1002.
    m_sceneControl = makeSceneControl(this);
    if (m_sceneControl.widget) {
        ReplaceControl(kSceneControl, m_sceneControl.widget);
        const QRect area = m_sceneControl.widget->geometry();
        m_sceneRightMargin = width() - (area.x() + area.width());
        m_sceneBottomMargin = height() - (area.y() + area.height());
    }

    // The clock runs through the pacer: the pace, pause and single step, apart from drawing.
    m_pacer = new CSimulationPacer(
        this, [this] { OnTimer(); }, [this] { return m_simClock.simTime; });
    m_clock = m_pacer->Timer();
    m_pacer->SetTimeField(Field(kSimulationTime));
    m_pacer->WatchFrames(SceneView());
    if (m_sceneControl.tickDuration)
        m_pacer->SetTickDurationOutput(m_sceneControl.tickDuration);
    // The read-outs change up to 100 times a second; the window shows its changes at most once
    // per display refresh.
    new CRefreshLimiter(this);

    // Under the left-hand column: the pace control with its status line and the model in use,
    // then the errors that escape a clock tick.
    m_modelLabel = new QLabel(m_pacer->Panel());
    m_modelLabel->setObjectName(QStringLiteral("modelInUse"));
    m_modelLabel->setToolTip(tr("The model's arithmetic; View > Model chooses it"));
    m_pacer->Panel()->layout()->addWidget(m_modelLabel);
    if (QWidget* exitButton = ControlWidget(kExit)) {
        QRect below = exitButton->geometry();
        QWidget* pacePanel = m_pacer->Panel();
        pacePanel->setGeometry(below.x(), below.y() + below.height() + below.height() / 2,
                               below.width(), pacePanel->sizeHint().height());
        below.moveTop(pacePanel->geometry().bottom() + 1 - below.height());
        m_errorLabel = new QLabel(this);
        m_errorLabel->setObjectName(QStringLiteral("tickError"));
        m_errorLabel->setWordWrap(true);
        m_errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_errorLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
        const int top = below.y() + below.height() + below.height() / 2;
        m_errorLabel->setGeometry(below.x(), top, below.width(),
                                  height() - top - below.height() / 2);
        m_errorLabel->hide();
    }

    m_viewNotice = new CViewNotice(m_sceneControl.widget, this);

    m_slider = qobject_cast<QSlider*>(ControlWidget(kSkewSlider));
}

void CHarbexDlg::BindMessages() {
    // The message map, in its order: timer (the pacer calls OnTimer for every due tick),
    // change of 1003, change of 1009, Reset, Configure, Help; the size message is resizeEvent.
    // Exit, Esc and the close box end the run alike; Enter in a field does not (the extras take
    // it).
    if (QLineEdit* cgZ = Field(kLoadCgZ))
        connect(cgZ, &QLineEdit::textChanged, this, &CHarbexDlg::OnChangeLoadCgZ);
    if (QLineEdit* mass = Field(kLoadMass))
        connect(mass, &QLineEdit::textChanged, this, &CHarbexDlg::OnChangeLoadMass);
    if (auto* reset = qobject_cast<QPushButton*>(ControlWidget(kReset)))
        connect(reset, &QPushButton::clicked, this, &CHarbexDlg::OnReset);
    if (auto* configure = qobject_cast<QPushButton*>(ControlWidget(kConfigure)))
        connect(configure, &QPushButton::clicked, this, &CHarbexDlg::OnConfigure);
    // Help opens the operator's manual at the main window's section.
    if (auto* help = qobject_cast<QPushButton*>(ControlWidget(kHelp))) {
        help->setEnabled(true);
        connect(help, &QPushButton::clicked, this,
                [this] { CManualWindow::Open(this, manual_section::kMainWindow); });
    }
}

void CHarbexDlg::OnInitDialog() {
    // Runs when the modal run first shows the window, after the controls exist.
    // The window manager draws the icon of a minimised window, so there is no icon painting.
    setWindowIcon(m_hIcon);
    // Without a scene the simulator still runs, so the result is not looked at.
    theSceneManager.Initialize(m_sceneControl.site, "./hbx.wrl");
    // The keyboard starts in the view (or the time read-out when the view takes none), not on
    // the first button, which Space would press.
    if (m_sceneControl.widget)
        m_sceneControl.widget->setFocus(Qt::OtherFocusReason);
    if (!focusWidget() || qobject_cast<QAbstractButton*>(focusWidget())) {
        if (QLineEdit* time = Field(kSimulationTime))
            time->setFocus(Qt::OtherFocusReason);
    }
    m_pacer->Start();
    if (QLineEdit* cgZ = Field(kLoadCgZ))
        cgZ->setText(QString::fromLatin1(kDefaultCgZText));
    if (QLineEdit* mass = Field(kLoadMass))
        mass->setText(QString::fromLatin1(kDefaultMassText));
    if (m_slider) {
        m_slider->setMinimum(-kSkewSliderLimit);
        m_slider->setMaximum(kSkewSliderLimit);
        m_slider->setTickInterval(1);
        m_slider->setSingleStep(1);
    }
    m_simClock.simTime = 0.0;
    // Until the operator first drives; a replayed recording drives itself.
    if (!m_tickInput->Replaying())
        m_loop->AddObserver(new CFirstRunHint(m_sceneControl.widget, this));
    // An exercise from the command line starts from here, over the fields' first texts.
    m_exercise->OnWindowShown();
}

void CHarbexDlg::OnTimer() {
    try {
        // An exercise waits at its start pose for the operator's first drive input.
        if (m_exercise->HoldsClock([this] { return m_tickInput->PeekInput(); }))
            return;
        m_loop->Tick();
    } catch (const std::exception& error) {
        // An observer's failure ends the tick's reporting; the clock keeps running.
        ReportTickError(error.what());
    }
}

void CHarbexDlg::AfterTick(const TickReport& report) {
    // A Reset counts for this tick only, even when the tick fails.
    m_input.reset = false;
    if (report.error.empty())
        ClearTickError();
    else
        ReportTickError(report.error);
    ShowMotion(report.motion);
    // A replayed recording names its model; the operator's choice waits until it has ended.
    m_modelChoice->ShowModelInUse(m_tickInput->Replaying());

    // From the 17th tick on the scene fills its area; once here, then on every resize.
    if (!m_sceneFilled && m_simClock.simTime > 1.0) {
        m_sceneFilled = true;
        PlaceSceneControl();
    }
}

void CHarbexDlg::ShowMotion(MotionWatch::Change change) {
    // Seen from outside the model; the read-outs keep the model's texts.
    switch (change) {
    case MotionWatch::Change::kBecameUnstable:
        m_unstableText = UnstableMotionText(m_simClock.simTime);
        ReportTickError(m_unstableText);
        m_viewNotice->ShowText(QString::fromStdString(m_unstableText));
        break;
    case MotionWatch::Change::kSteadyAgain:
        m_viewNotice->hide();
        if (m_lastTickError == m_unstableText && m_errorLabel) {
            m_lastTickError.clear();
            m_errorLabel->hide();
        }
        break;
    case MotionWatch::Change::kNone:
        break;
    }
}

void CHarbexDlg::ReportTickError(const std::string& text) {
    // Shown once: the same error again in later ticks changes nothing.
    if (text == m_lastTickError)
        return;
    m_lastTickError = text;
    std::cerr << "harbex: clock tick: " << text << '\n';
    if (m_errorLabel) {
        m_errorLabel->setText(QString::fromStdString(text));
        m_errorLabel->setToolTip(QString::fromStdString(text));
        m_errorLabel->show();
    }
}

void CHarbexDlg::ClearTickError() {
    // The first tick that succeeds clears it, so the same error coming back is shown again. A
    // runaway load stays named until its motion is steady again (ShowMotion).
    if (m_lastTickError.empty() || m_lastTickError == m_unstableText)
        return;
    m_lastTickError.clear();
    if (m_errorLabel) {
        m_errorLabel->clear();
        m_errorLabel->setToolTip(QString());
        m_errorLabel->hide();
    }
}

QString CHarbexDlg::TickErrorText() const {
    return m_errorLabel && m_errorLabel->isVisible() ? m_errorLabel->text() : QString();
}

void CHarbexDlg::OnChangeLoadCgZ() {
    m_input.cgZText = Field(kLoadCgZ)->text().toStdString();
    SetLoadCgZText(theCraneParameters, m_simClock, m_input.cgZText);
}

void CHarbexDlg::OnChangeLoadMass() {
    m_input.massText = Field(kLoadMass)->text().toStdString();
    SetLoadMassText(theCraneParameters, m_simClock, m_input.massText);
}

void CHarbexDlg::OnReset() {
    // The next tick's input says so; the tick restarts the model.
    m_input.reset = true;
    m_sideColumn->OnReset();
}

void CHarbexDlg::OnConfigure() {
    {
        // Its modal loop keeps dispatching the clock, so the crane runs on meanwhile. Destroying
        // it saves the parameters when "Keep Changes" was checked.
        CHBConfig configuration(this);
        configuration.exec();
        show();
    }
}

void CHarbexDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // During the first 16 ticks a resize leaves the scene control alone.
    if (m_simClock.simTime > 1.0)
        PlaceSceneControl();
}

void CHarbexDlg::PlaceSceneControl() {
    QWidget* scene = m_sceneControl.widget;
    if (!scene)
        return;
    // The control keeps its place right of the left-hand column and its margins to the
    // window's right and bottom edges.
    const QRect area = scene->geometry();
    const QRect full(area.x(), area.y(), std::max(0, width() - area.x() - m_sceneRightMargin),
                     std::max(0, height() - area.y() - m_sceneBottomMargin));
    // The plots, when shown, take the lower part.
    scene->setGeometry(m_sideColumn ? m_sideColumn->SplitSceneArea(full) : full);
    scene->raise();
    scene->show();
}

void CHarbexDlg::SetFieldText(int controlId, const std::string& text) {
    if (QLineEdit* field = Field(controlId))
        field->setText(QString::fromStdString(text));
}

QLineEdit* CHarbexDlg::Field(int controlId) const { return Control<QLineEdit>(controlId); }
