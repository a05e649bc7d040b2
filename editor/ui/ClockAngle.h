#pragma once
// The point at an angle on a circle round a rectangle's centre: the one formula lives beside the model's
// geometry, where the pie chart uses it too.

#include "editor/model/ClockAngle.h"
