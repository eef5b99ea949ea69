// Tries a world in a program of its own before the view reads it: whatever still crashes Coin
// while reading or first drawing a world then costs the world, not the run.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace vrmlview {

class WorldCheck : public QObject {
    Q_OBJECT

public:
    // The checking program and its first arguments; the world's file is added last. Empty (the
    // default): worlds are read without a check apart. A check that has not ended after
    // timeLimitMs is taken for a hang.
    static constexpr int kTimeLimitMs = 60000;
    static void SetCommand(const QStringList& command, int timeLimitMs = kTimeLimitMs);
    static bool Enabled();

    explicit WorldCheck(QObject* parent = nullptr);
    ~WorldCheck() override;

    void Start(const QString& path);
    bool Running() const;
    // Ends a check in progress; no finished signal follows.
    void Stop();
    // Waits for the check in progress, then finished has been sent.
    void Wait();
    // Once finished: empty when the world may be read here, else why it may not.
    QString Verdict() const { return m_verdict; }

signals:
    void finished();

private:
    void Ended(int exitCode, QProcess::ExitStatus status);
    void GiveUp();

    QProcess* m_process = nullptr;
    QTimer m_limit;
    QString m_verdict;
};

// The checking program's work: reads the world at path and draws it once in a view that is
// never put on screen. 0 when the world was drawn or refused with a reason, 3 when there is no
// GL to draw with. Call with the application object made (after PrepareSurfaceFormat).
int CheckWorldHere(const QString& path);

}  // namespace vrmlview
