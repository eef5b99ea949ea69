#include "scene/browser/world_loader.h"

#include <thread>
#include <utility>
#include <vector>

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/misc/SoBase.h>
#include <Inventor/nodes/SoNode.h>

#include "scene/browser/coin_sensor_driver.h"

namespace vrmlview {

class WorldLoader::Job {
public:
    // Waits for the thread; Coin is back on the GUI thread afterwards.
    void Join();

    std::thread thread;
    WorldRead result;

private:
    bool m_joined = false;
};

namespace {

// GUI-thread state: the loader thread never reads it.
WorldLoader::Job* theBorrower = nullptr;  // the read that has Coin, or null
std::vector<SoBase*> theUnrefsWaiting;    // references given up while Coin was lent
bool theReadsAreLeft = false;             // LeaveReadsBehind
bool theReadWasLeft = false;

void ReturnCoin() {
    theBorrower = nullptr;
    HoldCoinSensors(false);
    std::vector<SoBase*> waiting;
    waiting.swap(theUnrefsWaiting);
    for (SoBase* object : waiting)
        object->unref();
}

// What showing a world asks of it first, done here while the loader still has Coin: its bounding
// box (the view measures the world to place the camera), cached by its groups.
void WarmUp(SoNode* world) {
    if (!world)
        return;
    SoGetBoundingBoxAction box{SbViewportRegion()};
    box.apply(world);
}

}  // namespace

void WorldLoader::Job::Join() {
    if (m_joined)
        return;
    thread.join();
    m_joined = true;
    if (theBorrower == this)
        ReturnCoin();
}

bool CoinIsLent() { return theBorrower != nullptr; }

void TakeCoinBack() {
    if (theBorrower)
        theBorrower->Join();
}

void UnrefWhenCoinIsBack(SoBase* object) {
    if (CoinIsLent())
        theUnrefsWaiting.push_back(object);
    else
        object->unref();
}

void LeaveReadsBehind(bool leave) { theReadsAreLeft = leave; }

bool LeavesReadsBehind() { return theReadsAreLeft; }

bool ReadWasLeftBehind() { return theReadWasLeft; }

void NoteReadLeftBehind() { theReadWasLeft = true; }

WorldLoader::WorldLoader(QObject* parent) : QObject(parent) {}

WorldLoader::~WorldLoader() {
    const WorldRead left = TakeResult();
    if (left.world)
        left.world->unref();
}

void WorldLoader::Start(const QString& path, const WorldLimits& limits) {
    // A read of ours that nobody took is given up; another view's read is waited for.
    if (m_job) {
        const WorldRead old = TakeResult();
        if (old.world)
            old.world->unref();
    }
    TakeCoinBack();
    // What the GUI thread queued in Coin runs now, and nothing more until the read is over.
    ProcessCoinSensors();
    HoldCoinSensors(true);

    auto* job = new Job;
    m_job = job;
    theBorrower = job;
    const int serial = ++m_serial;
    job->thread = std::thread([this, job, path, limits, serial] {
        job->result = ReadWorld(path, limits);
        WarmUp(job->result.world);
        QMetaObject::invokeMethod(
            this,
            [this, serial] {
                if (m_job && serial == m_serial)
                    emit finished();
            },
            Qt::QueuedConnection);
    });
}

bool WorldLoader::Reading() const { return m_job != nullptr; }

WorldRead WorldLoader::TakeResult() {
    if (!m_job)
        return {};
    m_job->Join();
    WorldRead result = std::move(m_job->result);
    delete m_job;
    m_job = nullptr;
    return result;
}

}  // namespace vrmlview
