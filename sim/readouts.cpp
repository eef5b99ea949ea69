/*
 * Defines the process-wide pointer to the read-out window, null at start-up.
 */
#include "sim/readouts.h"

IMainDialog* theMainDialog = nullptr;
