// Reads a world on a thread of its own, so that the window's clock and keys go on while a large
// world loads.
//
// Debian's Coin is built without its thread safety (SoDB::isMultiThread() is false and its locks
// do nothing): two threads must never be inside Coin at once. So Coin is lent to the loader
// thread for the whole read, and while it is lent the GUI thread makes no Coin call at all: the
// world shown before is taken down first, the sensor queues are held, and every GUI-thread entry
// into Coin in this folder asks CoinIsLent() first and leaves Coin alone (or takes it back).
// One read at a time in the process.
#pragma once

#include <QObject>
#include <QString>

#include "scene/browser/world_reader.h"

class SoBase;

namespace vrmlview {

// Whether a loader thread has Coin now. GUI thread only.
bool CoinIsLent();
// Waits for the read in progress, if any, so that the GUI thread may use Coin again.
void TakeCoinBack();
// Gives up one reference to a Coin object: now, or once Coin is back when it is lent.
void UnrefWhenCoinIsBack(SoBase* object);

// For a program on its way out: a view that goes while a world is read leaves the read to its
// thread instead of waiting for it, since a read cannot be stopped inside Coin. Coin then stays
// lent for good, and the program ends without Coin's clean-up (ReadWasLeftBehind).
void LeaveReadsBehind(bool leave);
bool LeavesReadsBehind();
// Whether a view went while a world was read, leaving Coin to that read.
bool ReadWasLeftBehind();
void NoteReadLeftBehind();

class WorldLoader : public QObject {
    Q_OBJECT

public:
    explicit WorldLoader(QObject* parent = nullptr);
    // Waits for its read, and gives up the world read if nobody took it.
    ~WorldLoader() override;

    // Starts reading the world file at path; Coin is lent until the read is over.
    void Start(const QString& path, const WorldLimits& limits = {});
    bool Reading() const;
    // The read's result (waits for it if it is still going on), once; then Coin is back.
    WorldRead TakeResult();

signals:
    // On the GUI thread, when a read started by Start is over; TakeResult then does not wait.
    void finished();

public:
    class Job;

private:
    Job* m_job = nullptr;
    int m_serial = 0;  // which Start a finished read belongs to
};

}  // namespace vrmlview
