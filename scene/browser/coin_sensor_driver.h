// Runs Coin's sensor queues (delayed field notifications, timers) from Qt's event loop.
#pragma once

namespace vrmlview {

// Installs the driver once per process; later calls do nothing.
void DriveCoinSensors();
// Processes what is due now; the widget calls it before it renders.
void ProcessCoinSensors();

}  // namespace vrmlview
