/*
 * Defines the crane data, which starts without a state.
 */
#include "sim/crane_data.h"

CraneData theCraneData;
