#pragma once
// ThreadSafeQueue: a first-in first-out queue, optionally bounded, shared
// between threads and mirrored into a ThreadSafeContext as four view slots
// (front, len, is_empty, is_full). A push or pop invalidates, in one batch,
// exactly the views whose value it can have changed; the views compare their
// recomputed value, so readers of an unchanged view are left alone.

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quenlet/poison_mutex.hpp"
#include "quenlet/thread_safe.hpp"

namespace quenlet {

enum class QueuePushError { Full, Closed };

inline const char* to_string(QueuePushError e) { return e == QueuePushError::Full ? "Full" : "Closed"; }

template <class T>
class ThreadSafeQueue {
 public:
  ThreadSafeQueue(const ThreadSafeContext& ctx, std::optional<std::size_t> capacity)
      : storage_(std::make_shared<Storage>(capacity)),
        front_(ctx.new_slot<std::optional<T>>([s = storage_](const ThreadSafeContext&) {
          PoisonMutex::Guard guard(s->mutex);
          return s->len > 0 ? std::optional<T>(*s->ring[s->head]) : std::nullopt;
        })),
        len_(ctx.new_slot<std::size_t>([s = storage_](const ThreadSafeContext&) {
          PoisonMutex::Guard guard(s->mutex);
          return s->len;
        })),
        is_empty_(ctx.new_slot<bool>([s = storage_](const ThreadSafeContext&) {
          PoisonMutex::Guard guard(s->mutex);
          return s->len == 0;
        })),
        is_full_(ctx.new_slot<bool>([s = storage_](const ThreadSafeContext&) {
          PoisonMutex::Guard guard(s->mutex);
          return s->capacity.has_value() && s->len >= *s->capacity;
        })),
        closed_(ctx.new_cell<bool>(false)),
        capacity_(capacity) {}

  SlotId<std::optional<T>> front() const { return front_; }
  SlotId<std::size_t> len() const { return len_; }
  SlotId<bool> is_empty() const { return is_empty_; }
  SlotId<bool> is_full() const { return is_full_; }
  CellId<bool> closed_cell() const { return closed_; }

  std::expected<void, QueuePushError> push(const ThreadSafeContext& ctx, T element) {
    std::size_t n;
    {
      PoisonMutex::Guard guard(storage_->mutex);
      n = storage_->len;
      if (storage_->closed) return std::unexpected(QueuePushError::Closed);
      if (storage_->capacity && n >= *storage_->capacity) return std::unexpected(QueuePushError::Full);
      storage_->push_back(std::move(element));
    }
    notify(ctx, n, n + 1, n == 0);
    return {};
  }

  void pop(const ThreadSafeContext& ctx) {
    std::size_t n;
    {
      PoisonMutex::Guard guard(storage_->mutex);
      n = storage_->len;
      if (n > 0) storage_->pop_front();
    }
    if (n > 0) notify(ctx, n, n - 1, true);
  }

 private:
  struct Storage {
    explicit Storage(std::optional<std::size_t> cap) : capacity(cap) {
      if (capacity) ring.resize(*capacity);
    }
    void push_back(T element) {
      if (len == ring.size()) grow();
      ring[(head + len) % ring.size()] = std::move(element);
      ++len;
    }
    void pop_front() {
      ring[head].reset();
      head = (head + 1) % ring.size();
      --len;
    }
    void grow() {
      std::vector<std::optional<T>> bigger(ring.empty() ? 4 : ring.size() * 2);
      for (std::size_t i = 0; i < len; ++i) bigger[i] = std::move(ring[(head + i) % ring.size()]);
      ring = std::move(bigger);
      head = 0;
    }

    PoisonMutex mutex{"queue storage"};
    std::optional<std::size_t> capacity;
    std::vector<std::optional<T>> ring;
    std::size_t head = 0;
    std::size_t len = 0;
    bool closed = false;
  };

  void notify(const ThreadSafeContext& ctx, std::size_t a, std::size_t b, bool front_changed) {
    auto batch = ctx.begin_batch();
    ctx.invalidate(len_.id);
    if ((a == 0) != (b == 0)) ctx.invalidate(is_empty_.id);
    if (capacity_ && ((a < *capacity_) != (b < *capacity_))) ctx.invalidate(is_full_.id);
    if (front_changed) ctx.invalidate(front_.id);
  }

  std::shared_ptr<Storage> storage_;
  SlotId<std::optional<T>> front_;
  SlotId<std::size_t> len_;
  SlotId<bool> is_empty_;
  SlotId<bool> is_full_;
  CellId<bool> closed_;
  std::optional<std::size_t> capacity_;
};

}  // namespace quenlet
