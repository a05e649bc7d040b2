#include "platform/win/MemoryReturn.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cstdlib>  // tells which C library this is
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {

// How long the event loop is left alone after the freeing before the pages go back: a person going from record
// to record then meets one return among several opens, not one in each.
constexpr int kIdleMilliseconds = 250;

struct ThreadState {
  int deferrals = 0;
  bool requested = false;  // inside a deferral
  bool waiting = false;    // a return is posted to the event loop
};

thread_local ThreadState t_state;

void ReturnNow() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

bool EventLoopRunsHere() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application != nullptr && application->thread() == QThread::currentThread();
}

}  // namespace

void ReturnFreedMemory() {
  if (t_state.deferrals > 0) {
    t_state.requested = true;
    return;
  }
  ReturnNow();
}

MemoryReturnDeferral::MemoryReturnDeferral() { ++t_state.deferrals; }

MemoryReturnDeferral::~MemoryReturnDeferral() {
  if (--t_state.deferrals > 0 || !t_state.requested) return;
  t_state.requested = false;
  if (!EventLoopRunsHere()) {
    ReturnNow();
    return;
  }
  if (t_state.waiting) return;  // one return serves every request made before it
  t_state.waiting = true;
  QTimer::singleShot(kIdleMilliseconds, QCoreApplication::instance(), [] {
    t_state.waiting = false;
    ReturnNow();
  });
}

bool MemoryReturnIsWaiting() { return t_state.waiting; }

}  // namespace platform
