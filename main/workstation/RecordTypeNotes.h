#pragma once
// The explanation of the trace types ("留痕类型") shown below the record-type grids.

#include <QString>

namespace velmora {

// The text line by line: the heading, then per mode its line and its points, each point indented by four blanks;
// a line of four blanks after the points of mode 3; an empty last line.
QString TraceTypeExplanation();

}  // namespace velmora
