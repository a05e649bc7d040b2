#pragma once
// Small blocking socket helpers for the test servers: everything listens on 127.0.0.1 only.

#include <atomic>
#include <string>
#include <string_view>

namespace nettest {

// A listening TCP socket on 127.0.0.1 with a port of the system's choice; -1 on failure.
int ListenLocal(int* port);
// Waits for a connection on `listener` until one comes, `stop` is set or `timeoutMs` passes (0 = no limit);
// -1 when none came.
int AcceptConnection(int listener, const std::atomic<bool>& stop, int timeoutMs = 0);
// Connects to 127.0.0.1:port; -1 on failure.
int ConnectLocal(const std::string& host, int port);
// Waits until the socket is readable, `stop` is set or `timeoutMs` passes; true when readable.
bool WaitReadable(int fd, const std::atomic<bool>& stop, int timeoutMs);
bool SendAll(int fd, std::string_view bytes);
void CloseSocket(int fd);

}  // namespace nettest
