#include "scene/browser/world_check.h"

#include <csignal>
#include <cstring>

#include <QImage>

#include "scene/browser/vrml_browser_widget.h"

namespace vrmlview {

namespace {

QStringList theCommand;
int theTimeLimitMs = WorldCheck::kTimeLimitMs;

// The name the C library gives a signal, or its number.
QString SignalName(int number) {
    const char* name = number > 0 && number < NSIG ? strsignal(number) : nullptr;
    return name ? QStringLiteral("%1, signal %2").arg(QString::fromLocal8Bit(name)).arg(number)
                : QStringLiteral("signal %1").arg(number);
}

}  // namespace

void WorldCheck::SetCommand(const QStringList& command, int timeLimitMs) {
    theCommand = command;
    theTimeLimitMs = timeLimitMs;
}

bool WorldCheck::Enabled() { return !theCommand.isEmpty(); }

WorldCheck::WorldCheck(QObject* parent) : QObject(parent) {
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &WorldCheck::GiveUp);
}

WorldCheck::~WorldCheck() { Stop(); }

void WorldCheck::Start(const QString& path) {
    Stop();
    m_verdict.clear();
    m_process = new QProcess(this);
    // Its complaints about the world are the view's to make, once, when it reads the world.
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::finished, this, &WorldCheck::Ended);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A checker that cannot be started checks nothing: the world is read here as without
        // one.
        if (error == QProcess::FailedToStart)
            Ended(0, QProcess::NormalExit);
    });
    m_limit.start(theTimeLimitMs);
    m_process->start(theCommand.first(), theCommand.mid(1) << path);
}

bool WorldCheck::Running() const { return m_process != nullptr; }

void WorldCheck::Stop() {
    m_limit.stop();
    m_verdict.clear();
    if (!m_process)
        return;
    QProcess* process = m_process;
    m_process = nullptr;
    process->disconnect(this);
    process->kill();
    process->waitForFinished(1000);
    delete process;
}

void WorldCheck::Wait() {
    if (!m_process)
        return;
    QProcess* process = m_process;
    if (!process->waitForFinished(theTimeLimitMs) && m_process == process)
        GiveUp();
}

void WorldCheck::GiveUp() {
    if (!m_process)
        return;
    Stop();
    m_verdict = tr("Reading and drawing it in a separate program took more than %1 s.")
                    .arg(theTimeLimitMs / 1000.0);
    emit finished();
}

void WorldCheck::Ended(int exitCode, QProcess::ExitStatus status) {
    if (!m_process)
        return;
    m_limit.stop();
    // Only a crash condemns the world: a checker that ends for want of a display, say, leaves
    // the world to be read here as without one.
    if (status == QProcess::CrashExit) {
        const int number = m_process->error() == QProcess::Crashed ? exitCode : 0;
        m_verdict = tr("Reading or drawing it crashed a separate program that tried it first "
                       "(%1); the view goes on without it.")
                        .arg(number > 0 ? SignalName(number) : tr("it ended abnormally"));
    }
    m_process->deleteLater();
    m_process = nullptr;
    emit finished();
}

int CheckWorldHere(const QString& path) {
    VrmlBrowserWidget view;
    // The view is drawn as if shown, but never put on the screen.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(640, 400);
    view.show();
    view.LoadWorld(path);
    const QImage frame = view.grabFramebuffer();
    return frame.isNull() ? 3 : 0;
}

}  // namespace vrmlview
