#pragma once
// The device context the nodes measure and paint with (the platform's GDI stand-in).

namespace platform {
class CDC;
}

namespace structured {
using CDC = platform::CDC;
}
