// Runs Coin's sensor queues (delayed field notifications, timers) from Qt's event loop.
#pragma once

namespace vrmlview {

// Installs the driver once per process; later calls do nothing.
void DriveCoinSensors();
// Processes what is due now; the widget calls it before it renders.
void ProcessCoinSensors();
// Holds the queues while Coin is lent to another thread (nothing runs them, and Coin's calls to
// the driver are turned off), or lets them run again.
void HoldCoinSensors(bool hold);

}  // namespace vrmlview
