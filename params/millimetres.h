// The cabling dimensions are kept in metres and stored as whole millimetres.
#pragma once

#include <cstdint>

// A stored millimetre number (read as unsigned) in metres.
double MetresFromMillimetres(std::uint32_t millimetres);

// Metres as the stored whole millimetres, rounded to the nearest so that every loaded value saves
// back unchanged. Values above INT32_MAX are given as the int32 with the same bits, because the
// store reads the number as unsigned. Out-of-range values saturate and NaN gives 0, never
// converting a double outside the integer range.
std::int32_t MillimetreBits(double metres);
