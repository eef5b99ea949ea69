#include "driving/slider_from_axis.h"

#include <algorithm>
#include <cmath>

std::optional<int> SliderPositionFromAxis(double v, int minimum, int maximum) {
    if (std::isnan(v) || std::floor(v) == 0.0)
        return std::nullopt;
    // Limiting before truncating gives the same position as the trackbar's own limit would.
    const double limited =
        std::clamp(v, static_cast<double>(minimum), static_cast<double>(maximum));
    return static_cast<int>(limited);
}
