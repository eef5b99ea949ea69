/*
 * Lets Qt's event loop run Coin's sensors: Coin signals a queue change, and the driver arms or
 * stops two timers whose timeouts process the queues and schedule again. A hold detaches that
 * signal and stops both timers; its release reads the queues afresh, so changes made meanwhile are
 * picked up.
 */
#include "scene/browser/coin_sensor_driver.h"

#include <algorithm>

#include <QCoreApplication>
#include <QTimer>

#include <Inventor/SbTime.h>
#include <Inventor/SoDB.h>
#include <Inventor/sensors/SoSensorManager.h>

namespace vrmlview {

namespace {

// Two single-shot timers: one for the delay queue when Qt is idle, one for the next timer
// sensor. Coin calls Schedule whenever its queues change.
class SensorDriver {
public:
    SensorDriver() {
        m_idle.setSingleShot(true);
        m_idle.setInterval(0);
        m_timer.setSingleShot(true);
        QObject::connect(&m_idle, &QTimer::timeout, [this] {
            // TRUE lets idle sensors run as well; ProcessCoinSensors passes FALSE, which leaves
            // them for this timer.
            SoDB::getSensorManager()->processDelayQueue(TRUE);
            Schedule();
        });
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            SoDB::getSensorManager()->processTimerQueue();
            Schedule();
        });
        SoDB::getSensorManager()->setChangedCallback(&SensorDriver::Changed, this);
        Schedule();
    }

    void Hold(bool hold) {
        if (hold) {
            SoDB::getSensorManager()->setChangedCallback(nullptr, nullptr);
            m_idle.stop();
            m_timer.stop();
        } else {
            SoDB::getSensorManager()->setChangedCallback(&SensorDriver::Changed, this);
            Schedule();
        }
    }

    void Schedule() {
        SoSensorManager* sensors = SoDB::getSensorManager();
        if (sensors->isDelaySensorPending()) {
            if (!m_idle.isActive())
                m_idle.start();
        } else {
            m_idle.stop();
        }
        SbTime due;
        if (sensors->isTimerSensorPending(due)) {
            // The due time is absolute, so it becomes a wait in milliseconds: 0.25 s ahead gives
            // 250, overdue gives 0. A sensor due in 90 s wakes the timer after 60 s, then is
            // scheduled again for the remaining 30.
            const double wait = (due - SbTime::getTimeOfDay()).getValue() * 1000.0;
            m_timer.start(static_cast<int>(std::clamp(wait, 0.0, 60000.0)));
        } else {
            m_timer.stop();
        }
    }

private:
    static void Changed(void* self) { static_cast<SensorDriver*>(self)->Schedule(); }

    QTimer m_idle;
    QTimer m_timer;
};

SensorDriver* driver = nullptr;

}  // namespace

void DriveCoinSensors() {
    // Without an application nothing is installed, and a later call can still do it.
    if (driver || !QCoreApplication::instance())
        return;
    driver = new SensorDriver;
    // Its timers go with the application.
    qAddPostRoutine([] {
        // Detached before the delete, so that Coin cannot call into a destroyed driver.
        SoDB::getSensorManager()->setChangedCallback(nullptr, nullptr);
        delete driver;
        driver = nullptr;
    });
}

void HoldCoinSensors(bool hold) {
    if (driver)
        driver->Hold(hold);
}

void ProcessCoinSensors() {
    SoSensorManager* sensors = SoDB::getSensorManager();
    sensors->processTimerQueue();
    sensors->processDelayQueue(FALSE);
}

}  // namespace vrmlview
