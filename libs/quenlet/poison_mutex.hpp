#pragma once
// A mutex that remembers when a holder left it by unwinding (an exception
// thrown while it was held): from then on every acquisition stops the
// process with the mutex's fixed message, because the state it guards may be
// half-changed.

#include <exception>
#include <mutex>

#include "tavrin-base/fatal.hpp"

namespace quenlet {

class PoisonMutex {
 public:
  explicit PoisonMutex(const char* poisoned_message) : message_(poisoned_message) {}
  PoisonMutex(const PoisonMutex&) = delete;
  PoisonMutex& operator=(const PoisonMutex&) = delete;

  class Guard {
   public:
    explicit Guard(PoisonMutex& m) : m_(m), lock_(m.mutex_), exceptions_(std::uncaught_exceptions()) {
      if (m_.poisoned_) {
        lock_.unlock();
        tavrin::fatal_stop(m_.message_);
      }
    }
    ~Guard() {
      if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_) m_.poisoned_ = true;
    }
    void unlock() { lock_.unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    PoisonMutex& m_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
  };

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  const char* message_;
};

}  // namespace quenlet
