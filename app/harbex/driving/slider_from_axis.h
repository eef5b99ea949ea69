// How the joystick's third axis moves the skew slider.
#pragma once

#include <optional>

// The slider's positions per unit of the joystick's re-centred third axis.
constexpr double kSliderPerAxis = 11.0;

// The slider position that v = 11 x the third axis asks for, or none when the slider is left where
// it is (0 <= v < 1, or v is not a number). The position is v truncated toward zero, limited to
// minimum..maximum first so that no out-of-range value is ever converted to int.
std::optional<int> SliderPositionFromAxis(double v, int minimum, int maximum);
