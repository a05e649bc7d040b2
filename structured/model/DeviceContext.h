#pragma once
// The device context the nodes measure and paint with (the platform's drawing layer).

namespace platform {
class DeviceContext;
}

namespace structured {
using CDC = platform::DeviceContext;
}
