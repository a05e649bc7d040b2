/*
 * Keeps the module's two atomic counters, one moved by ComObject's constructor and destructor, the
 * other by Lock, where unlocking at zero does nothing.
 */
#include "platform/com/ComObject.h"

namespace platform::com_module {

namespace {
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};
}  // namespace

void ObjectCreated() { ++g_objects; }
void ObjectDestroyed() { --g_objects; }
long LiveObjects() { return g_objects.load(); }
void Lock(bool lock) {
  if (lock) {
    ++g_locks;
  } else if (g_locks.load() > 0) {
    --g_locks;
  }
}
long Locks() { return g_locks.load(); }

}  // namespace platform::com_module
