#pragma once
// ThreadSafeContext: the reactive graph that the threads of one process
// share. Same model as Context (cells, slots, effects, batches) with:
//
// - three tables, each under its own readers-writer lock: the graph (node
//   entries, ids, batch state, effect queue), the slot states and the cells.
//   A thread that takes the cell lock and the graph lock takes the cell lock
//   first; the slot-state lock is taken before the graph lock only when a
//   slot is made; record-level mutexes nest inside the graph lock.
// - per-thread read tracking: every computation in progress pushes a frame
//   on its thread's stack; reads are attributed to the innermost frame of the
//   read node's own context.
// - a compute claim per slot: one thread computes, the others wait on the
//   slot's condition variable. A claim that its own thread meets again, or
//   a wait that closes a ring of threads each waiting on the next one's
//   claim, is a dependency cycle and stops the process.
// - per-thread batch frames: writes inside a batch propagate once, when the
//   outermost batch of the context finishes.
//
// Functions stored in the graph receive the context handle as an argument;
// they must not capture a handle themselves (the context would then own a
// reference to itself and never be released).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <shared_mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "quenlet/small_ids.hpp"
#include "quenlet/value.hpp"
#include "tavrin-base/fatal.hpp"

namespace quenlet {

class ThreadSafeContext;

struct ThreadSafeContextId {
  std::uint64_t value = 0;
  friend bool operator==(const ThreadSafeContextId&, const ThreadSafeContextId&) = default;
};
std::string to_string(const ThreadSafeContextId& id);  // "ThreadSafeContextId(<decimal>)"

enum class SlotHolder : std::uint8_t {
  Locked,  // readers-writer lock over a shared value
  Swap,    // atomically replaced shared reference, loaded without the slot lock
  Inline,  // sequence-counted bytes; plain-data types of at most 24 bytes
};

enum class SlotEquality : std::uint8_t { Value, None };

struct EffectRunReport {
  std::vector<std::pair<NodeId, std::uint32_t>> top_effects;  // most runs first, ties by id
  std::uint64_t total_taken = 0;
  std::uint64_t limit = 0;
};

// Lock-free store of a small plain-data value: a sequence counter (odd while
// a write is in progress), the length, 24 bytes held as atomic words and a
// present flag. Writers are serialised by their owner; readers never block.
class InlineValue {
 public:
  static constexpr std::size_t kCapacity = 24;
  explicit InlineValue(std::size_t length = 0);
  std::size_t length() const { return length_; }
  // Caller serialises writers.
  void store(const void* bytes);
  void clear();
  // Copies the value into `out` (length bytes); false when there is none.
  bool read(void* out) const;
  std::uint64_t sequence() const { return seq_.load(std::memory_order_acquire); }

 private:
  static constexpr std::size_t kWords = kCapacity / 8;
  std::atomic<std::uint64_t> seq_{0};
  std::size_t length_;
  std::atomic<std::uint64_t> words_[kWords];
  std::atomic<bool> present_{false};
};

namespace detail {
struct TsShared;
struct SlotState;
struct CellRecord;

// What a slot read found: a shared value or the bytes of an inline holder.
struct SlotRead {
  SharedValue shared;
  alignas(8) unsigned char bytes[InlineValue::kCapacity];
  bool inline_form = false;
};
}  // namespace detail

// Ends its batch when it goes out of scope, also on unwinding.
class ThreadSafeBatch {
 public:
  ThreadSafeBatch(ThreadSafeBatch&& other) noexcept;
  ThreadSafeBatch& operator=(ThreadSafeBatch&&) = delete;
  ThreadSafeBatch(const ThreadSafeBatch&) = delete;
  ThreadSafeBatch& operator=(const ThreadSafeBatch&) = delete;
  ~ThreadSafeBatch();

 private:
  friend class ThreadSafeContext;
  explicit ThreadSafeBatch(std::shared_ptr<detail::TsShared> shared);
  std::shared_ptr<detail::TsShared> shared_;
};

class ThreadSafeContext {
 public:
  using ComputeFn = std::function<SharedValue(const ThreadSafeContext&)>;
  using EqualsFn = bool (*)(const AnyValue&, const AnyValue&);
  using Cleanup = std::function<void()>;
  using EffectFn = std::function<Cleanup(const ThreadSafeContext&)>;

  static constexpr std::uint64_t kDefaultEffectRunLimit = 100000;

  ThreadSafeContext();
  ThreadSafeContextId id() const;
  friend bool operator==(const ThreadSafeContext& a, const ThreadSafeContext& b) { return a.s_ == b.s_; }

  // ---- cells ----
  template <class T>
  CellId<T> new_cell(T value) const {
    return CellId<T>{new_cell_untyped(box<T>(std::move(value)), type_id_of<T>()).first};
  }
  // A cell whose value is kept inline: read without any lock.
  template <class T>
  CellId<T> new_inline_cell(T value) const {
    static_assert(kIsPlainData<T> && sizeof(T) <= InlineValue::kCapacity, "inline cells hold plain data of at most 24 bytes");
    return CellId<T>{new_inline_cell_untyped(&value, sizeof(T), type_id_of<T>(), &bytes_equal<T>)};
  }

  template <class T>
  T get(CellId<T> cell) const {
    record_read(cell.id);
    auto rec = cell_record(cell.id);
    if (!rec) tavrin::fatal_stop("get called on non-cell id");
    return read_cell<T>(*rec);
  }

  template <class T>
  void set(CellId<T> cell, T value) const {
    auto rec = cell_record(cell.id);
    if (!rec) tavrin::fatal_stop("set on non-cell id");
    if (write_cell<T>(*rec, std::move(value))) announce_cell_write(cell.id);
  }

  // Generation-checked access for holders of ids that another thread may
  // delete (family members): a cell whose id was freed, or reused by another
  // node, reads as absent and is not written.
  std::uint64_t cell_generation(NodeId id) const;
  template <class T>
  std::optional<T> get_if_current(CellId<T> cell, std::uint64_t generation) const {
    auto rec = cell_record(cell.id);
    if (!rec || !record_generation_is(*rec, generation)) return std::nullopt;
    record_read(cell.id);
    return read_cell<T>(*rec);
  }
  template <class T>
  bool set_if_current(CellId<T> cell, std::uint64_t generation, T value) const {
    auto rec = cell_record(cell.id);
    if (!rec || !record_generation_is(*rec, generation)) return false;
    if (write_cell<T>(*rec, std::move(value))) announce_cell_write(cell.id);
    return true;
  }

  // Deletes a cell: its readers are marked out of date and its id is freed.
  // With a generation, only the cell of that generation is deleted (an id
  // already reused by another node is left alone).
  void remove_cell(NodeId id, std::uint64_t generation = 0) const;

  // ---- slots ----
  template <class T, class F>
  SlotId<T> new_slot(F compute, SlotEquality equality = SlotEquality::Value, SlotHolder holder = SlotHolder::Locked) const {
    if constexpr (!(kIsPlainData<T> && sizeof(T) <= InlineValue::kCapacity)) {
      if (holder == SlotHolder::Inline) tavrin::fatal_stop("inline slots hold plain data of at most 24 bytes");
    }
    ComputeFn fn = [compute = std::move(compute)](const ThreadSafeContext& ctx) -> SharedValue {
      return box<T>(compute(ctx));
    };
    EqualsFn equals = nullptr;
    if constexpr (std::equality_comparable<T>) {
      if (equality == SlotEquality::Value) equals = &slot_value_eq<T>;
    }
    return SlotId<T>{new_slot_untyped(std::move(fn), equals, type_id_of<T>(), holder, sizeof(T))};
  }

  template <class T>
  T get_slot(SlotId<T> slot) const {
    detail::SlotRead found = read_slot_untyped(slot.id, type_id_of<T>());
    if (found.inline_form) {
      if constexpr (kIsPlainData<T> && sizeof(T) <= InlineValue::kCapacity) {
        T out;
        std::memcpy(&out, found.bytes, sizeof(T));
        return out;
      } else {
        tavrin::fatal_stop("type mismatch in slot");
      }
    }
    return unbox<T>(*found.shared);
  }

  // The value equality stored with a slot: both values must be of the
  // slot's type.
  template <class T>
  static bool slot_value_eq(const AnyValue& old_value, const AnyValue& new_value) {
    if (old_value.type() != type_id_of<T>() || new_value.type() != type_id_of<T>()) {
      tavrin::fatal_stop("type mismatch in slot");
    }
    return unbox<T>(old_value) == unbox<T>(new_value);
  }

  // Throws away the cached values of a slot and of everything computed from
  // it and queues the effects reached (they run at the next flush).
  void invalidate(NodeId id) const;

  // ---- effects ----
  NodeId new_effect(EffectFn run) const;
  void dispose_effect(NodeId id) const;

  // ---- batches and flush ----
  [[nodiscard]] ThreadSafeBatch begin_batch() const;
  void flush_pending() const;
  void set_effect_run_limit(std::uint64_t limit) const;
  std::optional<EffectRunReport> last_run_report() const;

  // ---- core steps, public for the layers built on the context ----
  int compute_slot(NodeId id) const;  // 0 unchanged, 1 changed, 2 try again
  int refresh_slot(NodeId id) const;  // 0 or 1

  // ---- inspection, for tests and diagnostics ----
  std::vector<NodeId> dependents_of(NodeId id) const;
  std::vector<NodeId> dependencies_of(NodeId id) const;
  bool is_slot_stale(NodeId id) const;
  bool is_slot_dirty(NodeId id) const;
  std::uint64_t slot_change_counter(NodeId id) const;
  std::uint64_t batch_depth() const;
  std::vector<NodeId> free_ids() const;

 private:
  friend class ThreadSafeBatch;
  explicit ThreadSafeContext(std::shared_ptr<detail::TsShared> s) : s_(std::move(s)) {}

  template <class T>
  static bool bytes_equal(const void* a, const void* b) {
    T x, y;
    std::memcpy(&x, a, sizeof(T));
    std::memcpy(&y, b, sizeof(T));
    return x == y;
  }

  std::pair<NodeId, std::uint64_t> new_cell_untyped(SharedValue value, TypeId type) const;
  NodeId new_inline_cell_untyped(const void* bytes, std::size_t length, TypeId type, bool (*equal)(const void*, const void*)) const;
  std::shared_ptr<detail::CellRecord> cell_record(NodeId id) const;
  static bool record_generation_is(const detail::CellRecord& rec, std::uint64_t generation);
  static TypeId record_type(const detail::CellRecord& rec);
  static bool record_is_inline(const detail::CellRecord& rec);
  // Inline: copies bytes (stop when never written); locked: the shared value.
  static SharedValue record_shared_value(const detail::CellRecord& rec);
  static void record_inline_bytes(const detail::CellRecord& rec, void* out);
  // Store-if-changed; true when the value changed.
  static bool record_store_shared(detail::CellRecord& rec, SharedValue value);
  static bool record_store_inline(detail::CellRecord& rec, const void* bytes);

  template <class T>
  T read_cell(const detail::CellRecord& rec) const {
    if (record_type(rec) != type_id_of<T>()) tavrin::fatal_stop("type mismatch in cell");
    if constexpr (kIsPlainData<T> && sizeof(T) <= InlineValue::kCapacity) {
      if (record_is_inline(rec)) {
        T out;
        record_inline_bytes(rec, &out);
        return out;
      }
    }
    SharedValue v = record_shared_value(rec);
    return unbox<T>(*v);
  }

  template <class T>
  static bool write_cell(detail::CellRecord& rec, T value) {
    if (record_type(rec) != type_id_of<T>()) tavrin::fatal_stop("type mismatch in cell set");
    if constexpr (kIsPlainData<T> && sizeof(T) <= InlineValue::kCapacity) {
      if (record_is_inline(rec)) return record_store_inline(rec, &value);
    }
    return record_store_shared(rec, box<T>(std::move(value)));
  }

  void record_read(NodeId id) const;
  void announce_cell_write(NodeId id) const;
  NodeId new_slot_untyped(ComputeFn compute, EqualsFn equals, TypeId type, SlotHolder holder, std::size_t size) const;
  detail::SlotRead read_slot_untyped(NodeId id, TypeId type) const;

  std::shared_ptr<detail::TsShared> s_;
};

std::ostream& operator<<(std::ostream& out, const ThreadSafeContextId& id);

}  // namespace quenlet
