#include "app/build_identity.hpp"

#include <atomic>
#include <mutex>

namespace tavrin::app {
namespace {

// A text that can be set once and then only read.
class SetOnce {
 public:
  // True when this call stored the value.
  bool try_set(std::string_view value) {
    std::lock_guard lock(mutex_);
    if (set_.load(std::memory_order_relaxed)) return false;
    value_ = std::string(value);
    set_.store(true, std::memory_order_release);
    return true;
  }
  std::optional<std::string> get() const {
    if (!set_.load(std::memory_order_acquire)) return std::nullopt;
    return value_;
  }

 private:
  std::mutex mutex_;
  std::atomic<bool> set_{false};
  std::string value_;
};

SetOnce& running_version_slot() {
  static SetOnce slot;
  return slot;
}
SetOnce& ipc_build_id_slot() {
  static SetOnce slot;
  return slot;
}

bool blank(std::string_view s) {
  return s.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

}  // namespace

void set_running_version(std::string_view version) { running_version_slot().try_set(version); }
std::optional<std::string> running_version() { return running_version_slot().get(); }

Status set_ipc_build_id(std::string_view id) {
  if (blank(id)) return fail("IPC build id must not be empty");
  auto stored = ipc_build_id_slot().get();
  if (!stored) {
    if (ipc_build_id_slot().try_set(id)) return {};
    stored = ipc_build_id_slot().get();
    if (stored && *stored != id) return fail("IPC build id initialization raced");
    return {};
  }
  if (*stored == id) return {};
  return fail("IPC build id already initialized as " + *stored + ", refusing " + std::string(id));
}

std::optional<std::string> ipc_build_id() { return ipc_build_id_slot().get(); }

}  // namespace tavrin::app
