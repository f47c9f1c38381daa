// A mutex and a condition variable, for threads that wait until another
// thread's work ends. POSIX threads behind a small wrapper, so that the
// provider needs no C++ runtime beyond the headers.
#pragma once

#include <pthread.h>

namespace vornix::adapters {

class Monitor {
 public:
  Monitor() = default;
  Monitor(const Monitor&) = delete;
  Monitor& operator=(const Monitor&) = delete;
  ~Monitor() {
    pthread_cond_destroy(&changed_);
    pthread_mutex_destroy(&mutex_);
  }

  void Lock() { pthread_mutex_lock(&mutex_); }
  void Unlock() { pthread_mutex_unlock(&mutex_); }
  // Sleeps, the lock let go, until WakeAll (or a spurious wake-up: callers
  // wait in a loop on their condition). The caller holds the lock.
  void Wait() { pthread_cond_wait(&changed_, &mutex_); }
  void WakeAll() { pthread_cond_broadcast(&changed_); }
  // In a forked child, whose only thread holds the lock: the parent's
  // waiters are not there, so the condition starts afresh.
  void ResetWaitersInChild() { pthread_cond_init(&changed_, nullptr); }

 private:
  pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t changed_ = PTHREAD_COND_INITIALIZER;
};

// Holds a monitor's lock for a scope; Unlock and Lock let it go meanwhile.
class MonitorLock {
 public:
  explicit MonitorLock(Monitor* monitor) : monitor_(monitor) { monitor_->Lock(); }
  ~MonitorLock() { monitor_->Unlock(); }
  MonitorLock(const MonitorLock&) = delete;
  MonitorLock& operator=(const MonitorLock&) = delete;

 private:
  Monitor* monitor_;
};

}  // namespace vornix::adapters
