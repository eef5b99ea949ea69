#include "clock/simulation_pacer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <iostream>

namespace {

const QString kPausedSuffix = QStringLiteral(" paused");

// Space presses a focused button (or opens a focused list) rather than pausing; the other clock
// keys mean nothing to such widgets, and text fields take every key they type themselves.
bool TakesKeyItself(QObject* focus, const QKeyEvent& key) {
    if (key.key() != Qt::Key_Space || key.modifiers() != Qt::NoModifier)
        return false;
    return qobject_cast<QAbstractButton*>(focus) || qobject_cast<QComboBox*>(focus) ||
           qobject_cast<QAbstractItemView*>(focus);
}

}  // namespace

CSimulationPacer::CSimulationPacer(QWidget* window, std::function<void()> tick,
                                   std::function<double()> simTime, CPaceScheduler::NowSource now)
    : QObject(window),
      m_now(now),
      m_scheduler(std::move(now)),
      m_tick(std::move(tick)),
      m_simTime(std::move(simTime)),
      m_timer(new QTimer(this)),
      m_second(new QTimer(this)) {
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(static_cast<int>(kClockTickIntervalNs / 1'000'000));
    connect(m_timer, &QTimer::timeout, this, &CSimulationPacer::RunDueTicks);
    m_second->setInterval(1000);
    connect(m_second, &QTimer::timeout, this, &CSimulationPacer::OnSecond);
    BuildPanel(window);
    BindKeys(window);
}

CSimulationPacer::~CSimulationPacer() {
    if (m_scene)
        m_scene->removeEventFilter(this);
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void CSimulationPacer::BuildPanel(QWidget* window) {
    m_panel = new QWidget(window);
    m_panel->setObjectName(QStringLiteral("pacePanel"));
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* label = new QLabel(tr("Pace:"), m_panel);
    m_paceBox = new QComboBox(m_panel);
    m_paceBox->setObjectName(QStringLiteral("pace"));
    m_paceBox->setFocusPolicy(Qt::TabFocus);
    m_paceBox->setToolTip(tr("Clock: a tick every 10 ms; a factor: real time.\n"
                             "%1 slower, %2 faster, %3 pause, %4 one tick while paused")
                              .arg(kSlowerKey, kFasterKey, kPauseKey, kStepKey));
    label->setBuddy(m_paceBox);
    ShowPaceInControl();
    connect(m_paceBox, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (const auto pace = ParsePace(m_paceBox->itemData(index).toString().toStdString()))
            ChoosePace(*pace);
    });
    m_status = new QLabel(m_panel);
    m_status->setObjectName(QStringLiteral("paceStatus"));
    // A fixed size: a new text repaints the label alone, never the layout around it.
    m_status->setText(QString::fromStdString(StatusText(RunRates{})));
    m_status->setFixedHeight(m_status->sizeHint().height());
    m_status->setText(QString());
    layout->addWidget(label);
    layout->addWidget(m_paceBox);
    layout->addWidget(m_status);
}

void CSimulationPacer::BindKeys(QWidget* window) {
    const auto bind = [this, window](const char* key, auto handler) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key)), window);
        // The 3-D view is a window of its own inside this one: the keys work there too. A modal
        // dialog over the window still blocks them.
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    bind(kPauseKey, [this] { SetPaused(!Paused()); });
    bind(kStepKey, [this] { Step(); });
    bind(kSlowerKey, [this] { ChoosePace(NeighbourPace(CurrentPace(), -1)); });
    bind(kFasterKey, [this] { ChoosePace(NeighbourPace(CurrentPace(), +1)); });
    // Every shortcut is first offered to the focused widget: watch that offer, so that a widget
    // which takes the key itself keeps it.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

void CSimulationPacer::WatchFrames(QWidget* scene) {
    // The application's events pass through this object already (the shortcut offers): a filter
    // on the view as well would count each frame twice.
    m_scene = scene;
}

bool CSimulationPacer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        TakesKeyItself(watched, *static_cast<QKeyEvent*>(event))) {
        // Accepted, the key goes to the widget as a key press instead of to the shortcut.
        event->accept();
        return true;
    }
    // The 3-D view draws a frame in each of its paint events.
    if (watched == m_scene && event->type() == QEvent::Paint) {
        ++m_frames;
        // The first frame once the world is there (the clock starts after it has loaded).
        if (m_statsOutput && m_started && !m_firstFrameShown) {
            m_firstFrameShown = true;
            std::cerr << "harbex: first frame " << (m_now() - m_startNs) / 1'000'000
                      << " ms after start-up's joystick check" << std::endl;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CSimulationPacer::Start() {
    m_started = true;
    m_scheduler.Start();
    m_meter.Sample({m_now(), m_ticks, m_frames, m_simTime(), ProcessCpuNs()});
    m_second->start();
    ScheduleNextTurn();
}

void CSimulationPacer::SetTickDurationOutput(std::function<void(double seconds)> output) {
    m_tickDuration = std::move(output);
    ReportTickDuration();
}

void CSimulationPacer::ReportTickDuration() {
    if (m_tickDuration)
        m_tickDuration(Paused() ? 0.0 : static_cast<double>(m_scheduler.IntervalNs()) * 1e-9);
}

void CSimulationPacer::SetPace(const Pace& pace) {
    m_scheduler.SetPace(pace);
    ReportTickDuration();
    ShowPaceInControl();
    if (m_timer->isActive())
        ScheduleNextTurn();
}

void CSimulationPacer::ChoosePace(const Pace& pace) {
    const bool changed = pace != CurrentPace();
    SetPace(pace);
    if (changed && m_paceChosen)
        m_paceChosen(pace);
}

void CSimulationPacer::ShowPaceInControl() {
    const Pace pace = CurrentPace();
    m_paceBox->clear();
    for (const Pace& offered : OfferedPaces())
        m_paceBox->addItem(QString::fromStdString(PaceLabel(offered)),
                           QString::fromStdString(PaceText(offered)));
    int index = m_paceBox->findData(QString::fromStdString(PaceText(pace)));
    if (index < 0) {
        // A factor from the command line that the list does not offer, in its place by speed.
        int at = 0;
        while (at < m_paceBox->count() &&
               NeighbourPace(pace, +1) !=
                   *ParsePace(m_paceBox->itemData(at).toString().toStdString()))
            ++at;
        m_paceBox->insertItem(at, QString::fromStdString(PaceLabel(pace)),
                              QString::fromStdString(PaceText(pace)));
        index = at;
    }
    m_paceBox->setCurrentIndex(index);
}

void CSimulationPacer::SetPaused(bool paused) {
    if (paused == Paused())
        return;
    m_scheduler.SetPaused(paused);
    ReportTickDuration();
    ShowPauseInTime();
    if (paused)
        m_timer->stop();
    else
        ScheduleNextTurn();
}

void CSimulationPacer::Step() {
    if (m_scheduler.RequestStep())
        RunDueTicks();
}

void CSimulationPacer::RunDueTicks() {
    const int due = m_scheduler.TakeDueTicks();
    for (int i = 0; i < due; ++i) {
        m_tick();
        ++m_ticks;
    }
    if (Paused())
        ShowPauseInTime();
    else
        ScheduleNextTurn();
}

void CSimulationPacer::ScheduleNextTurn() {
    const long long wait = m_scheduler.NanosUntilNextTick();
    if (wait < 0) {
        m_timer->stop();
        return;
    }
    // Rounded up: a timer that fires early finds no tick due and costs a wake-up for nothing.
    const long long ms = std::clamp((wait + 999'999) / 1'000'000, 0LL, 1000LL);
    m_timer->start(static_cast<int>(ms));
}

void CSimulationPacer::ShowPauseInTime() {
    if (!m_timeField)
        return;
    QString text = m_timeField->text();
    if (text.endsWith(kPausedSuffix))
        text.chop(kPausedSuffix.size());
    if (Paused())
        text += kPausedSuffix;
    if (text != m_timeField->text())
        m_timeField->setText(text);
}

void CSimulationPacer::OnSecond() {
    m_rates = m_meter.Sample({m_now(), m_ticks, m_frames, m_simTime(), ProcessCpuNs()});
    if (!m_rates)
        return;
    const QString text = QString::fromStdString(StatusText(*m_rates));
    if (m_status->text() != text)
        m_status->setText(text);
    if (m_statsOutput)
        std::cerr << "harbex: " << StatsLine(*m_rates) << std::endl;
}
