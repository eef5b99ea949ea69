#include "harbex_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QTimer>

#include <exception>
#include <iostream>

#include "config_ui/hb_config.h"
#include "config_ui/main_window_ref.h"
#include "params/crane_parameters.h"
#include "res/dialog_templates.h"
#include "res/resource_images.h"
#include "scene/com.h"
#include "scene/scene_manager.h"
#include "slider_from_axis.h"
#include "window_extras.h"

namespace {

// The platform's shortest timer: a 0 ms timer would be a busy loop.
constexpr int kClockIntervalMs = 10;

}  // namespace

CHarbexDlg::CHarbexDlg(JoystickDevice& joystickDevice, SceneControlFactory makeSceneControl,
                       QWidget* parent)
    : TemplateDialog(res::kMainWindowTemplate, parent), m_joystick(joystickDevice)
{
    // The joystick has been probed (and the operator maybe asked) before the window shows.
    m_hIcon = res::AppIcon();
    MarkAsMainWindow(this);
    BuildControls(makeSceneControl);
    m_extras = new CWindowExtras(*this);
    if (m_extras->PlotsShown())
        PlaceSceneControl();
    BindMessages();
}

CHarbexDlg::~CHarbexDlg()
{
    // Balances the apartment use that the scene link began; the joystick goes after this.
    com::CoUninitialize();
    if (theMainDialog == this)
        theMainDialog = nullptr;
}

void CHarbexDlg::BuildControls(const SceneControlFactory& makeSceneControl)
{
    // The 3-D view takes the place and size of control 1002.
    m_sceneControl = makeSceneControl(this);
    if (m_sceneControl.widget) {
        ReplaceControl(kSceneControl, m_sceneControl.widget);
        const QRect area = m_sceneControl.widget->geometry();
        m_sceneRightMargin = width() - (area.x() + area.width());
        m_sceneBottomMargin = height() - (area.y() + area.height());
    }

    // Errors that escape a clock tick are shown under the left-hand column.
    if (QWidget* exitButton = ControlWidget(kExit)) {
        const QRect below = exitButton->geometry();
        m_errorLabel = new QLabel(this);
        m_errorLabel->setObjectName(QStringLiteral("tickError"));
        m_errorLabel->setWordWrap(true);
        m_errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_errorLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
        const int top = below.y() + below.height() + below.height() / 2;
        m_errorLabel->setGeometry(below.x(), top, below.width(), height() - top - below.height() / 2);
        m_errorLabel->hide();
    }

    m_slider = qobject_cast<QSlider*>(ControlWidget(kSkewSlider));
    m_clock = new QTimer(this);
    m_clock->setInterval(kClockIntervalMs);
}

void CHarbexDlg::BindMessages()
{
    // The message map, in its order: timer, change of 1003, change of 1009, Reset, Configure;
    // the size message is resizeEvent. Exit, Esc and the close box end the run alike; Enter in
    // a field does not (the extras take it).
    connect(m_clock, &QTimer::timeout, this, &CHarbexDlg::OnTimer);
    if (QLineEdit* cgZ = Field(kLoadCgZ))
        connect(cgZ, &QLineEdit::textChanged, this, &CHarbexDlg::OnChangeLoadCgZ);
    if (QLineEdit* mass = Field(kLoadMass))
        connect(mass, &QLineEdit::textChanged, this, &CHarbexDlg::OnChangeLoadMass);
    if (auto* reset = qobject_cast<QPushButton*>(ControlWidget(kReset)))
        connect(reset, &QPushButton::clicked, this, &CHarbexDlg::OnReset);
    if (auto* configure = qobject_cast<QPushButton*>(ControlWidget(kConfigure)))
        connect(configure, &QPushButton::clicked, this, &CHarbexDlg::OnConfigure);
}

void CHarbexDlg::OnInitDialog()
{
    // Runs when the modal run first shows the window, after the controls exist.
    // The window manager draws the icon of a minimised window, so there is no icon painting.
    setWindowIcon(m_hIcon);
    // Without a scene the simulator still runs, so the result is not looked at.
    theSceneManager.Initialize(m_sceneControl.site, "./hbx.wrl");
    m_clock->start();
    if (QLineEdit* cgZ = Field(kLoadCgZ))
        cgZ->setText(QStringLiteral("0"));
    if (QLineEdit* mass = Field(kLoadMass))
        mass->setText(QStringLiteral("25000"));
    if (m_slider) {
        m_slider->setMinimum(-10);
        m_slider->setMaximum(10);
        m_slider->setTickInterval(1);
        m_slider->setSingleStep(1);
    }
    m_simClock.simTime = 0.0;
}

void CHarbexDlg::OnTimer()
{
    try {
        Tick();
        ClearTickError();
    } catch (const std::exception& error) {
        // The tick ends where it failed; the clock keeps running.
        ReportTickError(error.what());
    } catch (...) {
        ReportTickError("unknown error in the clock tick");
    }
}

void CHarbexDlg::PollJoystick()
{
    if (m_joystick.m_lastError != 0) {
        m_joystick.m_axisX = 0.0;
        m_joystick.m_axisY = 0.0;
        m_joystick.m_axisZ = 0.0;
        return;
    }
    m_joystick.Poll();
    const double v = m_joystick.m_axisZ * 11.0;
    if (m_slider) {
        if (const auto position = SliderPositionFromAxis(v, m_slider->minimum(), m_slider->maximum()))
            m_slider->setValue(*position);
    }
}

void CHarbexDlg::Tick()
{
    PollJoystick();
    m_input.x = m_joystick.m_axisX;
    m_input.y = m_joystick.m_axisY;
    for (int b = 0; b < 4; ++b)
        m_input.buttons[b] = m_joystick.m_buttons[b];
    m_input.slider = m_slider ? m_slider->value() : 0;
    // A Reset counts for this tick only, even when the tick fails.
    const OperatorInput input = m_input;
    m_input.reset = false;
    ClockTick(m_simClock, input);
    m_extras->AfterTick(input);

    // From the 17th tick on the scene fills its area; once here, then on every resize.
    if (!m_sceneFilled && m_simClock.simTime > 1.0) {
        m_sceneFilled = true;
        PlaceSceneControl();
    }
}

void CHarbexDlg::ReportTickError(const std::string& text)
{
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

void CHarbexDlg::ClearTickError()
{
    // The first tick that succeeds clears it, so the same error coming back is shown again.
    if (m_lastTickError.empty())
        return;
    m_lastTickError.clear();
    if (m_errorLabel) {
        m_errorLabel->clear();
        m_errorLabel->setToolTip(QString());
        m_errorLabel->hide();
    }
}

QString CHarbexDlg::TickErrorText() const
{
    return m_errorLabel && m_errorLabel->isVisible() ? m_errorLabel->text() : QString();
}

void CHarbexDlg::OnChangeLoadCgZ()
{
    m_input.cgZText = Field(kLoadCgZ)->text().toStdString();
    SetLoadCgZText(m_simClock, m_input.cgZText);
}

void CHarbexDlg::OnChangeLoadMass()
{
    m_input.massText = Field(kLoadMass)->text().toStdString();
    SetLoadMassText(m_simClock, m_input.massText);
}

void CHarbexDlg::OnReset()
{
    // At once, as the button always did; the next tick's input says so too.
    theCraneParameters.stateInitialised = 0;
    m_input.reset = true;
    m_extras->OnReset();
}

void CHarbexDlg::OnConfigure()
{
    {
        // Its modal loop keeps dispatching the clock, so the crane runs on meanwhile. Destroying
        // it saves the parameters when "Keep Changes" was checked.
        CHBConfig configuration(this);
        configuration.exec();
        show();
    }
}

void CHarbexDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // During the first 16 ticks a resize leaves the scene control alone.
    if (m_simClock.simTime > 1.0)
        PlaceSceneControl();
}

void CHarbexDlg::PlaceSceneControl()
{
    QWidget* scene = m_sceneControl.widget;
    if (!scene)
        return;
    // The control keeps its place right of the left-hand column and its margins to the
    // window's right and bottom edges.
    const QRect area = scene->geometry();
    const QRect full(area.x(), area.y(), std::max(0, width() - area.x() - m_sceneRightMargin),
                     std::max(0, height() - area.y() - m_sceneBottomMargin));
    // The plots, when shown, take the lower part.
    scene->setGeometry(m_extras ? m_extras->SplitSceneArea(full) : full);
    scene->raise();
    scene->show();
}

void CHarbexDlg::SetFieldText(int controlId, const std::string& text)
{
    if (QLineEdit* field = Field(controlId))
        field->setText(QString::fromStdString(text));
}

QLineEdit* CHarbexDlg::Field(int controlId) const
{
    return Control<QLineEdit>(controlId);
}
