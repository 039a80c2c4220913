#include "quenlet/thread_safe.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace quenlet {

namespace {

void cpu_pause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

std::string to_string(const ThreadSafeContextId& id) { return "ThreadSafeContextId(" + std::to_string(id.value) + ")"; }

std::ostream& operator<<(std::ostream& out, const ThreadSafeContextId& id) { return out << to_string(id); }

// ---------------------------------------------------------------------------
// InlineValue: a sequence lock whose data words are atomics, so a reader
// that overlaps a writer reads stale or torn words without a data race and
// then discards them because the counter moved. The data stores are release
// stores and the data loads acquire loads: a reader that sees any word of a
// write in progress also sees the odd counter stored before it, so its second
// counter load differs from its first.

InlineValue::InlineValue(std::size_t length) : length_(length) {
  if (length_ > kCapacity) tavrin::fatal_stop("inline value longer than 24 bytes");
  for (auto& w : words_) w.store(0, std::memory_order_relaxed);
}

void InlineValue::store(const void* bytes) {
  std::uint64_t words[kWords] = {};
  std::memcpy(words, bytes, length_);
  const std::uint64_t s = seq_.load(std::memory_order_relaxed);
  seq_.store(s + 1, std::memory_order_relaxed);
  for (std::size_t i = 0; i < kWords; ++i) words_[i].store(words[i], std::memory_order_release);
  present_.store(true, std::memory_order_release);
  seq_.store(s + 2, std::memory_order_release);
}

void InlineValue::clear() {
  const std::uint64_t s = seq_.load(std::memory_order_relaxed);
  seq_.store(s + 1, std::memory_order_relaxed);
  present_.store(false, std::memory_order_release);
  seq_.store(s + 2, std::memory_order_release);
}

bool InlineValue::read(void* out) const {
  for (;;) {
    const std::uint64_t s1 = seq_.load(std::memory_order_acquire);
    if (s1 & 1) {
      cpu_pause();
      continue;
    }
    const bool present = present_.load(std::memory_order_acquire);
    std::uint64_t words[kWords];
    for (std::size_t i = 0; i < kWords; ++i) words[i] = words_[i].load(std::memory_order_acquire);
    const std::uint64_t s2 = seq_.load(std::memory_order_relaxed);
    if (s1 == s2) {
      if (present) std::memcpy(out, words, length_);
      return present;
    }
    cpu_pause();
  }
}

namespace detail {

// The swap form of a slot's published value: an atomically replaced pointer
// to a box holding the shared value. Readers announce themselves in a
// counter around the load and the copy of the shared reference; a displaced
// box is freed only once the writer sees no reader, so no reader ever copies
// from a freed box. Writers are serialised by the graph lock.
class SwapHolder {
 public:
  SwapHolder() = default;
  SwapHolder(const SwapHolder&) = delete;
  SwapHolder& operator=(const SwapHolder&) = delete;
  ~SwapHolder() {
    delete current_.load();
    for (Box* b : retired_) delete b;
  }

  SharedValue load() const {
    readers_.fetch_add(1);
    const Box* b = current_.load();
    SharedValue out = b ? b->value : nullptr;
    readers_.fetch_sub(1);
    return out;
  }

  void store(SharedValue value) {
    Box* fresh = value ? new Box{std::move(value)} : nullptr;
    if (Box* old = current_.exchange(fresh)) retired_.push_back(old);
    if (!retired_.empty() && readers_.load() == 0) {
      for (Box* b : retired_) delete b;
      retired_.clear();
    }
  }

 private:
  struct Box {
    SharedValue value;
  };
  std::atomic<Box*> current_{nullptr};
  mutable std::atomic<std::uint64_t> readers_{0};
  std::vector<Box*> retired_;
};

enum class Kind : std::uint8_t { Slot = 0, Cell = 2, Effect = 3, Empty = 255 };

struct CellRecord {
  bool inline_form = false;
  TypeId type;
  std::uint64_t generation = 0;
  std::mutex writer;
  mutable std::shared_mutex value_lock;
  SharedValue value;
  InlineValue inline_value;
  bool (*inline_equal)(const void*, const void*) = nullptr;
  std::mutex subscriber_lock;
  SubscriberMap subscribers;

  explicit CellRecord(std::size_t inline_length = 0) : inline_value(inline_length) {}
};

struct SlotState {
  SlotHolder form = SlotHolder::Locked;
  TypeId type;
  mutable std::shared_mutex value_lock;
  SharedValue value;
  SwapHolder swap_value;
  InlineValue inline_value;
  std::shared_ptr<const ThreadSafeContext::ComputeFn> compute;
  std::atomic<std::uint64_t> change_counter{0};
  std::atomic<std::uint64_t> epoch{0};
  std::mutex deps_lock;
  IdSet deps_copy;
  std::atomic<std::uint64_t> slot_dep_count{0};
  std::mutex compute_lock;
  std::condition_variable cv;
  std::uint64_t waiters = 0;
  bool settled = false;
  bool computing = false;
  std::atomic<bool> computing_hint{false};  // mirrors `computing` for lock-free checks
  std::thread::id computing_thread;
  std::atomic<bool> stale{false};
  std::atomic<bool> dirty{false};
  std::mutex subscriber_lock;
  SubscriberMap subscribers;

  explicit SlotState(std::size_t inline_length) : inline_value(inline_length) {}
};

// A thread blocked on a slot's claim, and the thread holding that claim. An
// entry lasts no longer than the claim: releasing it drops its entries.
struct ClaimWait {
  std::thread::id waiter;
  const SlotState* slot = nullptr;
  std::thread::id holder;
};

struct NodeEntry {
  Kind kind = Kind::Empty;
  bool stale = false;
  bool dirty = false;
  IdSet dependencies;
  IdSet dependents;
  SharedValue cached;
  ThreadSafeContext::EqualsFn equals = nullptr;
  std::shared_ptr<SlotState> slot;
  std::shared_ptr<CellRecord> cell;
  std::shared_ptr<const ThreadSafeContext::EffectFn> effect;
  ThreadSafeContext::Cleanup cleanup;
  bool forced = false;
};

// Visit marks for the walks: one stamp per node id, a new stamp per walk,
// so a walk allocates nothing once the vector has grown to the table.
class VisitMarks {
 public:
  void begin() {
    if (++stamp_ == 0) {
      std::fill(marks_.begin(), marks_.end(), 0);
      stamp_ = 1;
    }
  }
  // True when the id was not visited yet in this walk.
  bool insert(NodeId id) {
    if (id >= marks_.size()) marks_.resize(id + 1, 0);
    if (marks_[id] == stamp_) return false;
    marks_[id] = stamp_;
    return true;
  }

 private:
  std::vector<std::uint32_t> marks_;
  std::uint32_t stamp_ = 0;
};

// The outcome of a walk, applied under the same hold of the graph lock. A
// marking walk fills `marked` and `effects`; a reset walk `reset` and
// `effects`. Each id occurs once, in the order the walk first reached it.
struct InvalidationPlan {
  std::vector<std::pair<NodeId, bool>> marked;
  std::vector<NodeId> reset;
  std::vector<std::pair<NodeId, bool>> effects;
};

struct TsShared {
  // graph lock
  std::shared_mutex graph_lock;
  std::vector<NodeEntry> nodes;
  std::vector<NodeId> free_ids;
  NodeId next_id = 0;
  std::uint64_t batch_depth = 0;
  std::vector<NodeId> pending_written;
  std::vector<NodeId> pending_invalidations;
  std::deque<NodeId> effect_queue;
  std::vector<std::uint8_t> queued;
  std::vector<std::uint32_t> run_counts;
  std::uint64_t run_limit = 0;
  bool flushing = false;
  std::optional<EffectRunReport> last_report;
  // slot-state lock
  std::shared_mutex slot_lock;
  std::vector<std::shared_ptr<SlotState>> slot_states;
  // cell lock
  std::shared_mutex cell_lock;
  std::vector<std::shared_ptr<CellRecord>> cells;
  // Waits on claims, for finding cycles that run through several threads.
  // Taken after a slot's compute lock, never before one.
  std::mutex wait_lock;
  std::vector<ClaimWait> claim_waits;

  std::atomic<std::uint64_t> next_generation{1};

  // Scratch of the walks (graph lock held exclusively).
  VisitMarks visited;
  VisitMarks effects_seen;
  std::vector<NodeId> scratch_ids;
  std::vector<std::pair<NodeId, bool>> walk_queue;
  std::vector<NodeId> walk_next;

  ThreadSafeContextId id() const { return ThreadSafeContextId{reinterpret_cast<std::uintptr_t>(this)}; }

  NodeEntry* entry(NodeId id) { return id < nodes.size() ? &nodes[id] : nullptr; }
  bool is_slot(NodeId id) const { return id < nodes.size() && nodes[id].kind == Kind::Slot; }

  void store_node(NodeId id, NodeEntry e) {
    if (id >= nodes.size()) nodes.resize(id + 1);
    nodes[id] = std::move(e);
  }

  NodeId alloc_id() {
    std::unique_lock lock(graph_lock);
    return alloc_id_locked();
  }

  // Publishes a new cell under `id` in the cell table and the node table,
  // taking the locks in their fixed order.
  void register_cell(NodeId id, std::shared_ptr<CellRecord> rec) {
    std::unique_lock cells_guard(cell_lock);
    if (cells.size() < id + 1) cells.resize(id + 1);
    cells[id] = rec;
    std::unique_lock graph(graph_lock);
    NodeEntry e;
    e.kind = Kind::Cell;
    e.cell = std::move(rec);
    store_node(id, std::move(e));
  }

  NodeId alloc_id_locked() {
    if (!free_ids.empty()) {
      NodeId id = free_ids.back();
      free_ids.pop_back();
      return id;
    }
    return next_id++;
  }

  std::shared_ptr<SlotState> slot_state(NodeId id) {
    std::shared_lock lock(slot_lock);
    return id < slot_states.size() ? slot_states[id] : nullptr;
  }
};

}  // namespace detail

using detail::CellRecord;
using detail::Kind;
using detail::NodeEntry;
using detail::SlotState;
using detail::TsShared;

namespace {

// ---------------------------------------------------------------------------
// Thread-local tracking and batch frames.

struct TrackingFrame {
  SmallIdVec<4> deps_before;
  std::unique_ptr<std::unordered_set<NodeId, NodeIdHash>> deps_index;  // for long lists
  IdSet reads;
  ThreadSafeContextId context;
  NodeId owner = 0;

  bool depended_before(NodeId id) const { return deps_index ? deps_index->count(id) > 0 : deps_before.contains(id); }
};

constexpr std::size_t kFrameIndexAbove = 16;

struct BatchFrame {
  SmallIdVec<4> written;
  SmallIdVec<4> invalidations;
  ThreadSafeContextId context;
};

struct ThreadFrames {
  std::vector<TrackingFrame> tracking;
  std::vector<BatchFrame> batches;
  bool busy = false;
  bool destroyed = false;
  ~ThreadFrames() { destroyed = true; }
};

thread_local ThreadFrames t_frames;

class FramesAccess {
 public:
  FramesAccess() {
    if (t_frames.destroyed) tavrin::fatal_stop("quenlet: tracking stack used after its thread ended");
    if (t_frames.busy) tavrin::fatal_stop("quenlet: tracking stack accessed re-entrantly");
    t_frames.busy = true;
  }
  ~FramesAccess() { t_frames.busy = false; }
  ThreadFrames& operator*() const { return t_frames; }
  ThreadFrames* operator->() const { return &t_frames; }
};

std::optional<NodeId> tracking_record_read(ThreadSafeContextId ctx, NodeId id) {
  FramesAccess frames;
  for (auto it = frames->tracking.rbegin(); it != frames->tracking.rend(); ++it) {
    if (it->context != ctx) continue;
    if (!it->reads.insert(id)) return std::nullopt;
    if (it->depended_before(id)) return std::nullopt;
    return it->owner;
  }
  return std::nullopt;
}

void tracking_push_frame(ThreadSafeContextId ctx, NodeId owner, SmallIdVec<4> deps_before) {
  FramesAccess frames;
  TrackingFrame frame;
  frame.deps_before = std::move(deps_before);
  if (frame.deps_before.size() > kFrameIndexAbove) {
    frame.deps_index = std::make_unique<std::unordered_set<NodeId, NodeIdHash>>(frame.deps_before.begin(),
                                                                                frame.deps_before.end());
  }
  frame.context = ctx;
  frame.owner = owner;
  frames->tracking.push_back(std::move(frame));
}

IdSet tracking_pop_frame() {
  FramesAccess frames;
  if (frames->tracking.empty()) return {};
  auto reads = std::move(frames->tracking.back().reads);
  frames->tracking.pop_back();
  return reads;
}

// Keeps the tracking stack balanced when a computation unwinds.
class FrameGuard {
 public:
  FrameGuard(ThreadSafeContextId ctx, NodeId owner, SmallIdVec<4> deps_before) {
    tracking_push_frame(ctx, owner, std::move(deps_before));
  }
  IdSet pop() {
    popped_ = true;
    return tracking_pop_frame();
  }
  ~FrameGuard() {
    if (!popped_) {
      FramesAccess frames;
      if (!frames->tracking.empty()) frames->tracking.pop_back();
    }
  }
  FrameGuard(const FrameGuard&) = delete;
  FrameGuard& operator=(const FrameGuard&) = delete;

 private:
  bool popped_ = false;
};

bool batch_record(ThreadSafeContextId ctx, NodeId id, bool invalidation) {
  FramesAccess frames;
  for (auto it = frames->batches.rbegin(); it != frames->batches.rend(); ++it) {
    if (it->context != ctx) continue;
    (invalidation ? it->invalidations : it->written).push_back(id);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Graph steps; every function here runs with the graph lock held
// exclusively.

void insert_subscriber(NodeEntry& dep, NodeId dependent, bool is_effect) {
  if (dep.kind == Kind::Slot) {
    std::lock_guard lock(dep.slot->subscriber_lock);
    dep.slot->subscribers.set(dependent, is_effect);
  } else if (dep.kind == Kind::Cell) {
    std::lock_guard lock(dep.cell->subscriber_lock);
    dep.cell->subscribers.set(dependent, is_effect);
  }
}

void erase_subscriber(NodeEntry& dep, NodeId dependent) {
  if (dep.kind == Kind::Slot) {
    std::lock_guard lock(dep.slot->subscriber_lock);
    dep.slot->subscribers.erase(dependent);
  } else if (dep.kind == Kind::Cell) {
    std::lock_guard lock(dep.cell->subscriber_lock);
    dep.cell->subscribers.erase(dependent);
  }
}

void add_edge_locked(TsShared& s, NodeId a, NodeId b) {
  if (a == b) return;
  NodeEntry* dep = s.entry(a);
  NodeEntry* reader = s.entry(b);
  const bool a_is_slot = dep && dep->kind == Kind::Slot;
  const bool b_is_effect = reader && reader->kind == Kind::Effect;
  if (dep && (dep->kind == Kind::Slot || dep->kind == Kind::Cell)) dep->dependents.insert(b);
  if (reader && reader->kind == Kind::Slot) {
    if (reader->dependencies.insert(a)) {
      std::lock_guard lock(reader->slot->deps_lock);
      if (reader->slot->deps_copy.insert(a) && a_is_slot) reader->slot->slot_dep_count.fetch_add(1);
    }
  } else if (b_is_effect) {
    reader->dependencies.insert(a);
  }
  if (dep && reader && (reader->kind == Kind::Slot || b_is_effect)) insert_subscriber(*dep, b, b_is_effect);
}

void remove_edge_locked(TsShared& s, NodeId dep_id, NodeId dependent) {
  NodeEntry* dep = s.entry(dep_id);
  const bool dep_is_slot = dep && dep->kind == Kind::Slot;
  if (dep && (dep->kind == Kind::Slot || dep->kind == Kind::Cell)) {
    dep->dependents.erase(dependent);
    erase_subscriber(*dep, dependent);
  }
  NodeEntry* reader = s.entry(dependent);
  if (!reader) return;
  if (reader->kind == Kind::Slot) {
    reader->dependencies.erase(dep_id);
    std::lock_guard lock(reader->slot->deps_lock);
    if (reader->slot->deps_copy.erase(dep_id) && dep_is_slot) {
      std::uint64_t count = reader->slot->slot_dep_count.load();
      while (count > 0 && !reader->slot->slot_dep_count.compare_exchange_weak(count, count - 1)) {
      }
    }
  } else if (reader->kind == Kind::Effect) {
    reader->dependencies.erase(dep_id);
  }
}

void update_edges_locked(TsShared& s, NodeId owner, const SmallIdVec<4>& before, const IdSet& reads) {
  for (NodeId d : before) {
    if (!reads.contains(d)) remove_edge_locked(s, d, owner);
  }
}

// Appends the entry's dependents in ascending id order.
void push_sorted_dependents(TsShared& s, const NodeEntry& e, std::vector<NodeId>& out) {
  std::vector<NodeId>& scratch = s.scratch_ids;
  scratch.clear();
  e.dependents.for_each([&](NodeId d) { scratch.push_back(d); });
  std::sort(scratch.begin(), scratch.end());
  out.insert(out.end(), scratch.begin(), scratch.end());
}

void marking_walk(TsShared& s, const std::vector<NodeId>& start, detail::InvalidationPlan& plan) {
  std::vector<std::pair<NodeId, bool>>& queue = s.walk_queue;
  std::vector<NodeId>& next = s.walk_next;
  queue.clear();
  s.visited.begin();
  for (NodeId id : start) {
    if (s.visited.insert(id)) queue.emplace_back(id, true);
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    auto [id, direct] = queue[head];
    NodeEntry* e = s.entry(id);
    if (!e || e->kind == Kind::Empty || e->kind == Kind::Cell) continue;
    if (e->kind == Kind::Effect) {
      plan.effects.emplace_back(id, direct);
      continue;
    }
    const bool was_stale = e->stale;
    const bool was_dirty = e->dirty;
    plan.marked.emplace_back(id, direct);
    const bool stop = direct ? (was_stale && was_dirty) : was_stale;
    if (stop) continue;
    next.clear();
    push_sorted_dependents(s, *e, next);
    for (NodeId d : next) {
      if (s.visited.insert(d)) queue.emplace_back(d, false);
    }
  }
}

void reset_walk(TsShared& s, const std::vector<NodeId>& start, detail::InvalidationPlan& plan) {
  std::vector<NodeId> queue(start.begin(), start.end());
  s.visited.begin();
  s.effects_seen.begin();
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const NodeId id = queue[head];
    NodeEntry* e = s.entry(id);
    if (!e || e->kind == Kind::Empty || e->kind == Kind::Cell) continue;
    if (e->kind == Kind::Effect) {
      if (s.effects_seen.insert(id)) plan.effects.emplace_back(id, true);
      continue;
    }
    if (!s.visited.insert(id)) continue;
    bool computing;
    {
      std::lock_guard lock(e->slot->compute_lock);
      computing = e->slot->computing;
    }
    if (!e->cached && !e->stale && !computing) continue;
    plan.reset.push_back(id);
    push_sorted_dependents(s, *e, queue);
  }
}

void store_slot_value(SlotState& st, SharedValue value) {
  switch (st.form) {
    case SlotHolder::Locked: {
      std::unique_lock lock(st.value_lock);
      st.value = std::move(value);
      break;
    }
    case SlotHolder::Swap:
      st.swap_value.store(std::move(value));
      break;
    case SlotHolder::Inline:
      if (value) {
        unsigned char bytes[InlineValue::kCapacity] = {};
        value->copy_bytes(bytes, sizeof bytes);
        st.inline_value.store(bytes);
      } else {
        st.inline_value.clear();
      }
      break;
  }
  st.change_counter.fetch_add(1);
}

void schedule_effect_locked(TsShared& s, NodeId id, bool force) {
  NodeEntry* e = s.entry(id);
  if (!e || e->kind != Kind::Effect) return;
  if (force) e->forced = true;
  if (s.queued.size() <= id) s.queued.resize(id + 1, 0);
  if (s.queued[id]) return;
  s.queued[id] = 1;
  s.effect_queue.push_back(id);
}

void apply_plan(TsShared& s, const detail::InvalidationPlan& plan) {
  for (NodeId id : plan.reset) {
    NodeEntry* e = s.entry(id);
    if (!e || e->kind != Kind::Slot) continue;
    SlotState& st = *e->slot;
    e->cached.reset();
    e->stale = false;
    e->dirty = false;
    store_slot_value(st, nullptr);
    st.epoch.fetch_add(1);
    {
      std::lock_guard lock(st.compute_lock);
      st.settled = false;
    }
    st.stale.store(false);
    st.dirty.store(false);
  }
  for (auto [id, direct] : plan.marked) {
    NodeEntry* e = s.entry(id);
    if (!e || e->kind != Kind::Slot) continue;
    SlotState& st = *e->slot;
    e->stale = true;
    st.epoch.fetch_add(1);
    if (direct) {
      e->dirty = true;
      st.dirty.store(true);
    } else if (e->dirty) {
      st.dirty.store(true);
    }
    st.stale.store(true);
    st.change_counter.fetch_add(1);
  }
  for (auto [id, direct] : plan.effects) schedule_effect_locked(s, id, direct);
}

void mark_from(TsShared& s, const std::vector<NodeId>& start) {
  detail::InvalidationPlan plan;
  marking_walk(s, start, plan);
  apply_plan(s, plan);
}

void propagate_slot_change_locked(TsShared& s, NodeId id) {
  NodeEntry* e = s.entry(id);
  if (!e) return;
  mark_from(s, e->dependents.to_vector());
}

[[noreturn]] void cycle_stop(NodeId id) { tavrin::fatal_stop(circular_dependency_message(id)); }

// Records that this thread is about to wait for `st`'s claim, held by
// `holder` (the caller holds `st`'s compute lock). When the holder is itself
// waiting, directly or through other threads' claims, on a claim of this
// thread, no one can ever go on: a dependency cycle across threads.
void enter_claim_wait(TsShared& s, const SlotState& st, std::thread::id holder, NodeId id) {
  const std::thread::id self = std::this_thread::get_id();
  std::lock_guard lock(s.wait_lock);
  std::thread::id next = holder;
  // Each thread waits on one claim at a time, so the chain has at most one
  // entry per thread.
  for (std::size_t step = 0; step <= s.claim_waits.size(); ++step) {
    if (next == self) cycle_stop(id);
    auto found = std::find_if(s.claim_waits.begin(), s.claim_waits.end(),
                              [&](const auto& w) { return w.waiter == next; });
    if (found == s.claim_waits.end()) break;
    next = found->holder;
  }
  s.claim_waits.push_back({self, &st, holder});
}

void leave_claim_wait(TsShared& s) {
  const std::thread::id self = std::this_thread::get_id();
  std::lock_guard lock(s.wait_lock);
  std::erase_if(s.claim_waits, [&](const auto& w) { return w.waiter == self; });
}

// Finishes a claim: clears computing, forgets the waits on it and wakes the
// waiters.
void release_claim(TsShared& s, SlotState& st, bool settle) {
  std::lock_guard lock(st.compute_lock);
  if (st.waiters > 0) {
    std::lock_guard waits(s.wait_lock);
    std::erase_if(s.claim_waits, [&](const auto& w) { return w.slot == &st; });
  }
  if (settle) {
    st.settled = true;
    st.stale.store(false);
    st.dirty.store(false);
  }
  st.computing = false;
  st.computing_hint.store(false, std::memory_order_release);
  if (st.waiters > 0) st.cv.notify_all();
}

}  // namespace

// ---------------------------------------------------------------------------
// ThreadSafeBatch

ThreadSafeBatch::ThreadSafeBatch(std::shared_ptr<detail::TsShared> shared) : shared_(std::move(shared)) {}
ThreadSafeBatch::ThreadSafeBatch(ThreadSafeBatch&& other) noexcept : shared_(std::move(other.shared_)) {}

ThreadSafeBatch::~ThreadSafeBatch() {
  if (!shared_) return;
  TsShared& s = *shared_;
  BatchFrame frame;
  {
    FramesAccess frames;
    if (frames->batches.empty()) tavrin::fatal_stop("ThreadSafeContext batch frame stack underflow");
    frame = std::move(frames->batches.back());
    frames->batches.pop_back();
  }
  if (frame.context != s.id()) {
    tavrin::fatal_stop("assertion `left == right` failed: ThreadSafeContext batch frame mismatch\n  left: " +
                       to_string(frame.context) + "\n right: " + to_string(s.id()));
  }
  std::vector<NodeId> written;
  std::vector<NodeId> invalidations;
  {
    std::unique_lock lock(s.graph_lock);
    if (s.batch_depth == 0) tavrin::fatal_stop("finish_batch called without batch");
    s.pending_written.insert(s.pending_written.end(), frame.written.begin(), frame.written.end());
    s.pending_invalidations.insert(s.pending_invalidations.end(), frame.invalidations.begin(), frame.invalidations.end());
    if (--s.batch_depth > 0) return;
    auto dedupe = [](std::vector<NodeId>& v) {
      std::sort(v.begin(), v.end());
      v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    dedupe(s.pending_written);
    dedupe(s.pending_invalidations);
  }
  {
    std::unique_lock lock(s.graph_lock);
    written.swap(s.pending_written);
    invalidations.swap(s.pending_invalidations);
    std::vector<NodeId> start;
    for (NodeId cell : written) {
      if (NodeEntry* e = s.entry(cell)) {
        e->dependents.for_each([&](NodeId d) { start.push_back(d); });
      }
    }
    mark_from(s, start);
    detail::InvalidationPlan reset_plan;
    reset_walk(s, invalidations, reset_plan);
    apply_plan(s, reset_plan);
  }
  ThreadSafeContext(shared_).flush_pending();
}

// ---------------------------------------------------------------------------
// ThreadSafeContext

ThreadSafeContext::ThreadSafeContext() : s_(std::make_shared<TsShared>()) {}

ThreadSafeContextId ThreadSafeContext::id() const { return s_->id(); }

std::pair<NodeId, std::uint64_t> ThreadSafeContext::new_cell_untyped(SharedValue value, TypeId type) const {
  TsShared& s = *s_;
  const NodeId id = s.alloc_id();
  auto rec = std::make_shared<CellRecord>();
  rec->type = type;
  rec->generation = s.next_generation.fetch_add(1);
  rec->value = std::move(value);
  const std::uint64_t generation = rec->generation;
  s.register_cell(id, std::move(rec));
  return {id, generation};
}

NodeId ThreadSafeContext::new_inline_cell_untyped(const void* bytes, std::size_t length, TypeId type,
                                                  bool (*equal)(const void*, const void*)) const {
  TsShared& s = *s_;
  const NodeId id = s.alloc_id();
  auto rec = std::make_shared<CellRecord>(length);
  rec->inline_form = true;
  rec->type = type;
  rec->generation = s.next_generation.fetch_add(1);
  rec->inline_equal = equal;
  rec->inline_value.store(bytes);
  s.register_cell(id, std::move(rec));
  return id;
}

std::shared_ptr<CellRecord> ThreadSafeContext::cell_record(NodeId id) const {
  std::shared_lock lock(s_->cell_lock);
  return id < s_->cells.size() ? s_->cells[id] : nullptr;
}

std::uint64_t ThreadSafeContext::cell_generation(NodeId id) const {
  auto rec = cell_record(id);
  return rec ? rec->generation : 0;
}

bool ThreadSafeContext::record_generation_is(const CellRecord& rec, std::uint64_t generation) {
  return rec.generation == generation;
}
TypeId ThreadSafeContext::record_type(const CellRecord& rec) { return rec.type; }
bool ThreadSafeContext::record_is_inline(const CellRecord& rec) { return rec.inline_form; }

SharedValue ThreadSafeContext::record_shared_value(const CellRecord& rec) {
  std::shared_lock lock(rec.value_lock);
  return rec.value;
}

void ThreadSafeContext::record_inline_bytes(const CellRecord& rec, void* out) {
  if (!rec.inline_value.read(out)) tavrin::fatal_stop("cell inline value never unset");
}

bool ThreadSafeContext::record_store_shared(CellRecord& rec, SharedValue value) {
  SharedValue old;
  std::unique_lock lock(rec.value_lock);
  if (rec.value && rec.value->equals(*value)) return false;
  old = std::move(rec.value);
  rec.value = std::move(value);
  lock.unlock();
  return true;  // the old value is released here, outside the lock
}

bool ThreadSafeContext::record_store_inline(CellRecord& rec, const void* bytes) {
  std::lock_guard lock(rec.writer);
  unsigned char current[InlineValue::kCapacity];
  if (!rec.inline_value.read(current)) tavrin::fatal_stop("cell inline value never unset");
  if (rec.inline_equal(current, bytes)) return false;
  rec.inline_value.store(bytes);
  return true;
}

void ThreadSafeContext::record_read(NodeId id) const {
  if (auto reader = tracking_record_read(s_->id(), id)) {
    std::unique_lock lock(s_->graph_lock);
    add_edge_locked(*s_, id, *reader);
  }
}

void ThreadSafeContext::announce_cell_write(NodeId id) const {
  if (batch_record(s_->id(), id, false)) return;
  TsShared& s = *s_;
  {
    std::unique_lock lock(s.graph_lock);
    NodeEntry* e = s.entry(id);
    if (!e || e->kind != Kind::Cell) tavrin::fatal_stop("set_cell on non-cell id");
    if (s.batch_depth > 0) {
      s.pending_written.push_back(id);
      return;
    }
    mark_from(s, e->dependents.to_vector());
  }
  flush_pending();
}

void ThreadSafeContext::remove_cell(NodeId id, std::uint64_t generation) const {
  TsShared& s = *s_;
  std::shared_ptr<CellRecord> released;
  NodeEntry old;
  {
    std::unique_lock cells(s.cell_lock);
    std::unique_lock graph(s.graph_lock);
    NodeEntry* e = s.entry(id);
    if (!e || e->kind != Kind::Cell) return;
    if (generation != 0 && e->cell->generation != generation) return;
    old = std::move(*e);
    *e = NodeEntry{};
    std::vector<NodeId> former = old.dependents.to_vector();
    // The entry is already empty: only the readers' side of each edge is left.
    for (NodeId d : former) remove_edge_locked(s, id, d);
    mark_from(s, former);
    if (id < s.cells.size()) released = std::move(s.cells[id]);
    s.free_ids.push_back(id);
  }
}

NodeId ThreadSafeContext::new_slot_untyped(ComputeFn compute, EqualsFn equals, TypeId type, SlotHolder holder,
                                           std::size_t size) const {
  TsShared& s = *s_;
  const NodeId id = s.alloc_id();
  auto st = std::make_shared<SlotState>(holder == SlotHolder::Inline ? size : 0);
  st->form = holder;
  st->type = type;
  st->compute = std::make_shared<const ComputeFn>(std::move(compute));
  std::unique_lock slots(s.slot_lock);
  if (s.slot_states.size() < id + 1) s.slot_states.resize(id + 1);
  s.slot_states[id] = st;
  std::unique_lock graph(s.graph_lock);
  NodeEntry e;
  e.kind = Kind::Slot;
  e.slot = std::move(st);
  e.equals = equals;
  s.store_node(id, std::move(e));
  return id;
}

namespace {

// 0 when the wait ended on a settled, clean slot; 2 otherwise.
int wait_for_compute(TsShared& s, NodeId id) {
  auto st = s.slot_state(id);
  if (!st) return 0;
  std::unique_lock lock(st->compute_lock);
  bool waited = false;
  if (st->computing) {
    if (st->computing_thread == std::this_thread::get_id()) cycle_stop(id);
    if (st->waiters != UINT64_MAX) ++st->waiters;
    // The holder may change while this thread sleeps (released, then
    // claimed by another), so the wait is recorded again on every wake.
    while (st->computing) {
      enter_claim_wait(s, *st, st->computing_thread, id);
      st->cv.wait(lock);
      leave_claim_wait(s);
    }
    if (st->waiters > 0) --st->waiters;
    waited = true;
  }
  const int result = (!st->settled || st->stale.load() || st->dirty.load()) ? 2 : 0;
  if (waited && st->waiters > 0) st->cv.notify_all();
  return result;
}

bool needs_direct_recompute(TsShared& s, NodeId id) {
  auto st = s.slot_state(id);
  return st && (st->stale.load() || st->dirty.load()) && st->slot_dep_count.load() == 0;
}

bool is_computing(SlotState& st, NodeId id) {
  if (!st.computing_hint.load(std::memory_order_acquire)) return false;
  std::lock_guard lock(st.compute_lock);
  if (st.computing && st.computing_thread == std::this_thread::get_id()) cycle_stop(id);
  return st.computing;
}

}  // namespace

int ThreadSafeContext::compute_slot(NodeId id) const {
  TsShared& s = *s_;
  auto st = s.slot_state(id);
  if (!st) tavrin::fatal_stop("get_slot called on non-slot id");
  std::uint64_t epoch0;
  bool was_settled;
  {
    std::unique_lock lock(st->compute_lock);
    if (st->computing) {
      lock.unlock();
      return wait_for_compute(s, id);
    }
    // Brought up to date by another thread since the caller looked: the
    // computation would only repeat it.
    if (st->settled && !st->stale.load() && !st->dirty.load()) return 0;
    st->computing = true;
    st->computing_hint.store(true, std::memory_order_release);
    st->computing_thread = std::this_thread::get_id();
    epoch0 = st->epoch.load();
    was_settled = st->settled;
  }
  // Releases the claim if the computation unwinds.
  struct ClaimGuard {
    TsShared& s;
    SlotState& st;
    bool armed = true;
    ~ClaimGuard() {
      if (armed) release_claim(s, st, false);
    }
  } claim{s, *st};

  SmallIdVec<4> before;
  {
    std::lock_guard lock(st->deps_lock);
    st->deps_copy.for_each([&](NodeId d) { before.push_back(d); });
  }
  SharedValue fresh;
  IdSet reads;
  {
    FrameGuard frame(s.id(), id, before);
    fresh = (*st->compute)(*this);
    reads = frame.pop();
  }

  SharedValue displaced;
  std::unique_lock graph(s.graph_lock);
  NodeEntry* e = s.entry(id);
  claim.armed = false;
  if (!e || e->kind != Kind::Slot || e->slot != st) {
    release_claim(s, *st, false);
    return 0;
  }
  if (st->epoch.load() != epoch0) {
    release_claim(s, *st, false);
    return 2;
  }
  update_edges_locked(s, id, before, reads);
  int result = 0;
  if (!e->cached) {
    e->cached = fresh;
    store_slot_value(*st, std::move(fresh));
  } else if (!was_settled && !e->stale && !e->dirty) {
    // Someone else settled it meanwhile: keep the held value.
  } else {
    e->stale = false;
    e->dirty = false;
    if (e->equals && e->equals(*e->cached, *fresh)) {
      // Equal: keep the held value.
    } else {
      displaced = std::move(e->cached);
      e->cached = fresh;
      store_slot_value(*st, std::move(fresh));
      propagate_slot_change_locked(s, id);
      result = 1;
    }
  }
  e->stale = false;
  e->dirty = false;
  release_claim(s, *st, true);
  return result;
}

namespace {

int settle_slot(const ThreadSafeContext& ctx, TsShared& s, NodeId id, const SmallIdVec<4>& deps);

std::optional<SmallIdVec<4>> slot_dependencies_if_not_fresh(TsShared& s, NodeId id) {
  std::shared_lock lock(s.graph_lock);
  NodeEntry* e = s.entry(id);
  if (!e || e->kind != Kind::Slot) return std::nullopt;
  SmallIdVec<4> deps;
  const bool fresh = e->cached && !e->stale && !e->dirty && !e->slot->stale.load() && !e->slot->dirty.load();
  if (fresh) return std::nullopt;
  e->dependencies.for_each([&](NodeId d) {
    if (s.is_slot(d)) deps.push_back(d);
  });
  return deps;
}

}  // namespace

int ThreadSafeContext::refresh_slot(NodeId id) const {
  TsShared& s = *s_;
  for (;;) {
    int result;
    auto st = s.slot_state(id);
    if (st && is_computing(*st, id)) {
      result = wait_for_compute(s, id);
    } else if (needs_direct_recompute(s, id)) {
      result = compute_slot(id);
    } else {
      auto deps = slot_dependencies_if_not_fresh(s, id);
      if (!deps) return 0;  // not a slot, or fresh
      result = settle_slot(*this, s, id, *deps);
    }
    if (result != 2) return result;
  }
}

namespace {

// A slot marked only indirectly (stale, not dirty) whose slot dependencies
// all come back unchanged is confirmed without running its computation. Its
// invalidation epoch, noted before the dependencies are refreshed, must not
// have moved: a mark that lands meanwhile forces the recomputation.
int settle_slot(const ThreadSafeContext& ctx, TsShared& s, NodeId id, const SmallIdVec<4>& deps) {
  auto state = s.slot_state(id);
  const std::uint64_t epoch0 = state ? state->epoch.load() : 0;
  bool changed = false;
  for (NodeId d : deps) {
    if (ctx.refresh_slot(d) == 1) changed = true;
  }
  {
    std::unique_lock graph(s.graph_lock);
    NodeEntry* e = s.entry(id);
    if (!e || e->kind != Kind::Slot) return 0;
    SlotState& st = *e->slot;
    // Another thread may have brought it up to date meanwhile.
    if (e->cached && !e->stale && !e->dirty && !st.stale.load() && !st.dirty.load()) return 0;
    const bool recompute =
        !e->cached || e->dirty || st.dirty.load() || changed || e->slot != state || st.epoch.load() != epoch0;
    if (!recompute) {
      e->stale = false;
      e->dirty = false;
      std::lock_guard lock(st.compute_lock);
      st.settled = true;
      st.stale.store(false);
      st.dirty.store(false);
      return 0;
    }
  }
  for (;;) {
    const int result = ctx.compute_slot(id);
    if (result != 2) return result;
  }
}

}  // namespace

detail::SlotRead ThreadSafeContext::read_slot_untyped(NodeId id, TypeId type) const {
  TsShared& s = *s_;
  record_read(id);
  for (;;) {
    {
      std::shared_lock table(s.slot_lock);
      SlotState* p = id < s.slot_states.size() ? s.slot_states[id].get() : nullptr;
      if (p) {
        const bool computing = p->computing_hint.load(std::memory_order_acquire);
        const bool clean = !p->stale.load() && !p->dirty.load();
        if (computing || (!clean && p->slot_dep_count.load() == 0)) {
          table.unlock();
          auto st = s.slot_state(id);
          // 1. Wait for a computation in progress.
          if (st && is_computing(*st, id)) {
            wait_for_compute(s, id);
            continue;
          }
          // 2. A slot that reads only cells recomputes directly.
          if (st && (st->stale.load() || st->dirty.load()) && st->slot_dep_count.load() == 0) compute_slot(id);
          continue;
        }
        // 3. The published value, under the table's read lock only.
        if (clean) {
          detail::SlotRead out;
          bool found = false;
          const std::uint64_t counter = p->change_counter.load();
          switch (p->form) {
            case SlotHolder::Locked: {
              std::shared_lock value_lock(p->value_lock);
              if (p->value) {
                if (p->type != type) tavrin::fatal_stop("type mismatch in slot");
                out.shared = p->value;
                found = true;
              }
              break;
            }
            case SlotHolder::Swap: {
              SharedValue v = p->swap_value.load();
              if (v) {
                if (p->type != type) tavrin::fatal_stop("type mismatch in slot");
                out.shared = std::move(v);
                found = true;
              }
              break;
            }
            case SlotHolder::Inline:
              if (p->type != type) tavrin::fatal_stop("type mismatch in slot");
              if (p->inline_value.read(out.bytes)) {
                out.inline_form = true;
                found = true;
              }
              break;
          }
          if (found && p->change_counter.load() == counter && !p->stale.load() && !p->dirty.load()) return out;
        }
      }
    }
    // 4. The graph.
    SmallIdVec<4> deps;
    {
      std::shared_lock graph(s.graph_lock);
      NodeEntry* e = s.entry(id);
      if (!e || e->kind != Kind::Slot) tavrin::fatal_stop("get_slot called on non-slot id");
      SlotState& sp = *e->slot;
      const bool fresh = !sp.stale.load() && !sp.dirty.load() && !e->stale && !e->dirty && e->cached;
      if (fresh) {
        if (sp.type != type) tavrin::fatal_stop("type mismatch in slot");
        detail::SlotRead out;
        out.shared = e->cached;
        return out;
      }
      e->dependencies.for_each([&](NodeId d) {
        if (s.is_slot(d)) deps.push_back(d);
      });
    }
    // 5. Refresh the slot dependencies, then the slot.
    settle_slot(*this, s, id, deps);
  }
}

void ThreadSafeContext::invalidate(NodeId id) const {
  if (batch_record(s_->id(), id, true)) return;
  TsShared& s = *s_;
  std::unique_lock lock(s.graph_lock);
  if (s.batch_depth > 0) {
    s.pending_invalidations.push_back(id);
    return;
  }
  detail::InvalidationPlan plan;
  reset_walk(s, {id}, plan);
  apply_plan(s, plan);
}

NodeId ThreadSafeContext::new_effect(EffectFn run) const {
  TsShared& s = *s_;
  NodeId id;
  {
    std::unique_lock lock(s.graph_lock);
    id = s.alloc_id_locked();
    NodeEntry e;
    e.kind = Kind::Effect;
    e.effect = std::make_shared<const EffectFn>(std::move(run));
    e.forced = true;
    s.store_node(id, std::move(e));
    schedule_effect_locked(s, id, true);
  }
  flush_pending();
  return id;
}

void ThreadSafeContext::dispose_effect(NodeId id) const {
  TsShared& s = *s_;
  NodeEntry old;
  {
    std::unique_lock lock(s.graph_lock);
    if (id < s.queued.size()) s.queued[id] = 0;
    NodeEntry* e = s.entry(id);
    if (!e) return;
    old = std::move(*e);
    *e = NodeEntry{};
    if (old.kind != Kind::Effect) return;
    s.free_ids.push_back(id);
    old.effect.reset();
  }
  for (NodeId dep : old.dependencies.to_vector()) {
    std::unique_lock lock(s.graph_lock);
    if (NodeEntry* d = s.entry(dep); d && (d->kind == Kind::Slot || d->kind == Kind::Cell)) {
      d->dependents.erase(id);
      erase_subscriber(*d, id);
    }
  }
  if (old.cleanup) old.cleanup();
}

ThreadSafeBatch ThreadSafeContext::begin_batch() const {
  {
    std::unique_lock lock(s_->graph_lock);
    ++s_->batch_depth;
  }
  {
    FramesAccess frames;
    BatchFrame frame;
    frame.context = s_->id();
    frames->batches.push_back(std::move(frame));
  }
  return ThreadSafeBatch(s_);
}

void ThreadSafeContext::set_effect_run_limit(std::uint64_t limit) const {
  std::unique_lock lock(s_->graph_lock);
  s_->run_limit = limit;
}

std::optional<EffectRunReport> ThreadSafeContext::last_run_report() const {
  std::shared_lock lock(s_->graph_lock);
  return s_->last_report;
}

void ThreadSafeContext::flush_pending() const {
  TsShared& s = *s_;
  std::uint64_t limit;
  {
    std::unique_lock lock(s.graph_lock);
    if (s.flushing) return;
    s.flushing = true;
    s.run_counts.clear();
    limit = s.run_limit == 0 ? kDefaultEffectRunLimit : s.run_limit;
  }
  const ThreadSafeContext keep(s_);  // the context outlives the flush
  struct FlushingGuard {
    TsShared& s;
    ~FlushingGuard() {
      std::unique_lock lock(s.graph_lock);
      s.flushing = false;
    }
  } flushing_guard{s};

  std::uint64_t taken = 0;
  for (;;) {
    NodeId id = 0;
    {
      std::unique_lock lock(s.graph_lock);
      bool found = false;
      while (!s.effect_queue.empty()) {
        id = s.effect_queue.front();
        s.effect_queue.pop_front();
        if (id < s.queued.size() && s.queued[id]) {
          found = true;
          break;
        }
      }
      if (!found) return;
      s.queued[id] = 0;
      if (s.run_counts.size() <= id) s.run_counts.resize(id + 1, 0);
      if (s.run_counts[id] != UINT32_MAX) ++s.run_counts[id];
      ++taken;
      if (taken >= limit) {
        EffectRunReport report;
        for (NodeId i = 0; i < s.run_counts.size(); ++i)
          if (s.run_counts[i] != 0) report.top_effects.emplace_back(i, s.run_counts[i]);
        std::stable_sort(report.top_effects.begin(), report.top_effects.end(), [](const auto& a, const auto& b) {
          return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        if (report.top_effects.size() > 8) report.top_effects.resize(8);
        report.total_taken = taken;
        report.limit = limit;
        s.last_report = std::move(report);
        return;
      }
    }
    SmallIdVec<4> deps;
    bool forced;
    {
      std::shared_lock lock(s.graph_lock);
      NodeEntry* e = s.entry(id);
      if (!e || e->kind != Kind::Effect) continue;
      e->dependencies.for_each([&](NodeId d) { deps.push_back(d); });
      forced = e->forced;
    }
    if (!forced) {
      bool changed = false;
      for (NodeId d : deps) {
        if (refresh_slot(d) == 1) {
          changed = true;
          break;
        }
      }
      if (!changed) continue;
    }
    std::shared_ptr<const EffectFn> fn;
    Cleanup cleanup;
    SmallIdVec<4> before;
    {
      std::unique_lock lock(s.graph_lock);
      if (id < s.queued.size() && s.queued[id]) {
        s.effect_queue.erase(std::remove(s.effect_queue.begin(), s.effect_queue.end(), id), s.effect_queue.end());
        s.queued[id] = 0;
      }
      NodeEntry* e = s.entry(id);
      if (!e || e->kind != Kind::Effect) continue;
      e->dependencies.for_each([&](NodeId d) { before.push_back(d); });
      cleanup = std::move(e->cleanup);
      e->cleanup = nullptr;
      e->forced = false;
      fn = e->effect;
    }
    if (cleanup) cleanup();
    Cleanup next;
    IdSet reads;
    {
      FrameGuard frame(s.id(), id, before);
      next = (*fn)(*this);
      reads = frame.pop();
    }
    Cleanup dropped;
    {
      std::unique_lock lock(s.graph_lock);
      NodeEntry* e = s.entry(id);
      if (e && e->kind == Kind::Effect) {
        update_edges_locked(s, id, before, reads);
        dropped = std::move(e->cleanup);
        e->cleanup = std::move(next);
        next = nullptr;
      }
    }
    dropped = nullptr;
    if (next) next();  // disposed while it ran
  }
}

// ---- inspection ----

std::vector<NodeId> ThreadSafeContext::dependents_of(NodeId id) const {
  std::shared_lock lock(s_->graph_lock);
  NodeEntry* e = s_->entry(id);
  return e ? e->dependents.to_vector() : std::vector<NodeId>{};
}

std::vector<NodeId> ThreadSafeContext::dependencies_of(NodeId id) const {
  std::shared_lock lock(s_->graph_lock);
  NodeEntry* e = s_->entry(id);
  return e ? e->dependencies.to_vector() : std::vector<NodeId>{};
}

bool ThreadSafeContext::is_slot_stale(NodeId id) const {
  std::shared_lock lock(s_->graph_lock);
  NodeEntry* e = s_->entry(id);
  return e && e->kind == Kind::Slot && e->stale;
}

bool ThreadSafeContext::is_slot_dirty(NodeId id) const {
  std::shared_lock lock(s_->graph_lock);
  NodeEntry* e = s_->entry(id);
  return e && e->kind == Kind::Slot && e->dirty;
}

std::uint64_t ThreadSafeContext::slot_change_counter(NodeId id) const {
  auto st = s_->slot_state(id);
  return st ? st->change_counter.load() : 0;
}

std::uint64_t ThreadSafeContext::batch_depth() const {
  std::shared_lock lock(s_->graph_lock);
  return s_->batch_depth;
}

std::vector<NodeId> ThreadSafeContext::free_ids() const {
  std::shared_lock lock(s_->graph_lock);
  return s_->free_ids;
}

}  // namespace quenlet
