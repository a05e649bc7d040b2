#pragma once
// Giving the heap's free pages back to the system.
//
// The allocator keeps what the program frees for its next requests; after a long record is read or closed that
// can be many megabytes. ReturnFreedMemory gives the free pages back. Walking the heap to do so takes a while, so
// where a person waits for the work that freed them (a record replaced by the next one) it waits too: inside a
// MemoryReturnDeferral the requests are only noted, and when the last deferral on the thread ends the pages go
// back once the thread's event loop has been idle for a moment (at once where no event loop runs).

namespace platform {

void ReturnFreedMemory();

class MemoryReturnDeferral {
 public:
  MemoryReturnDeferral();
  ~MemoryReturnDeferral();
  MemoryReturnDeferral(const MemoryReturnDeferral&) = delete;
  MemoryReturnDeferral& operator=(const MemoryReturnDeferral&) = delete;
};

// Whether a deferred return is waiting for the event loop (for tests).
bool MemoryReturnIsWaiting();

}  // namespace platform
