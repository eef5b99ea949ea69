// The mark on a control whose value makes the load's motion run away: red, with the reason as
// its tooltip, and the property "runsAway" for tests. The value itself is left as it is.
#pragma once

#include <string>

class QWidget;

void MarkRunaway(QWidget* control, const std::string& why);  // an empty reason clears the mark
