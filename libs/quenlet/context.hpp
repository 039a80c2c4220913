#pragma once
// Context: the single-threaded reactive graph. Cells are inputs, slots are
// cached computations whose dependencies are learned from their reads, and
// effects rerun from a bounded queue when something they read changes.
//
// A Context belongs to the thread that made it. A borrow state (any number
// of shared holds or one exclusive hold) guards it; every operation takes the
// narrowest hold for the shortest time and releases it before running user
// functions, which may therefore use the context again. A hold that cannot be
// granted is a programming error and stops the process.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "quenlet/small_ids.hpp"
#include "quenlet/value.hpp"
#include "tavrin-base/fatal.hpp"

namespace quenlet {

class Context;

// What compute and effect functions receive and pass to their tracked
// reads: the context and the id of the node that is running (none for a
// read that should record nothing).
struct ReaderHandle {
  Context* context = nullptr;
  std::optional<NodeId> reader;

  template <class T>
  T read(SlotId<T> slot) const;
  template <class T>
  T read(CellId<T> cell) const;
};

// A value as the node table keeps it: unset, a few plain bytes inside the
// node, or a shared box.
struct StoredValue {
  enum class Form : std::uint8_t { Unset, Inline, Shared };
  static constexpr std::size_t kInlineCapacity = 32;

  Form form = Form::Unset;
  TypeId type;
  alignas(16) unsigned char bytes[kInlineCapacity] = {};
  SharedValue shared;
};

template <class T>
constexpr bool kStoredInline = kIsPlainData<T> && sizeof(T) <= StoredValue::kInlineCapacity && alignof(T) <= 16;

template <class T>
StoredValue make_stored(T value) {
  StoredValue out;
  out.type = type_id_of<T>();
  if constexpr (kStoredInline<T>) {
    out.form = StoredValue::Form::Inline;
    std::memcpy(out.bytes, &value, sizeof(T));
  } else {
    out.form = StoredValue::Form::Shared;
    out.shared = box<T>(std::move(value));
  }
  return out;
}

// The caller has checked that `stored` holds a T.
template <class T>
T stored_copy(const StoredValue& stored) {
  if constexpr (kStoredInline<T>) {
    T out;
    std::memcpy(&out, stored.bytes, sizeof(T));
    return out;
  } else {
    return unbox<T>(*stored.shared);
  }
}

template <class T>
bool stored_equal(const StoredValue& a, const StoredValue& b) {
  return stored_copy<T>(a) == stored_copy<T>(b);
}

struct EffectLimitReport {
  std::vector<std::pair<NodeId, std::uint32_t>> top_effects;  // most runs first, ties by id
  std::uint64_t total_runs = 0;
  std::uint64_t limit = 0;
};

enum class FactoryKind : std::uint8_t { Slot = 0, Cell = 1 };

struct FactoryKey {
  TypeId type_key;
  FactoryKind kind = FactoryKind::Slot;
  friend bool operator==(const FactoryKey&, const FactoryKey&) = default;
};

class Context {
 public:
  using ComputeFn = std::function<StoredValue(ReaderHandle)>;
  using EqualsFn = bool (*)(const StoredValue&, const StoredValue&);
  using Cleanup = std::function<void()>;
  using EffectFn = std::function<Cleanup(ReaderHandle)>;

  static constexpr std::uint64_t kDefaultEffectRunLimit = 100000;

  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // ---- typed creation ----
  template <class T>
  CellId<T> new_cell(T value) {
    return CellId<T>{new_cell_untyped(make_stored<T>(std::move(value)))};
  }

  // A slot with the value type's equality (an equal recomputation changes
  // nothing downstream) unless `with_equality` is false.
  template <class T, class F>
  SlotId<T> new_slot(F compute, bool with_equality = true) {
    ComputeFn fn = [compute = std::move(compute)](ReaderHandle h) { return make_stored<T>(compute(h)); };
    return SlotId<T>{new_slot_untyped(std::move(fn), with_equality ? &stored_equal<T> : nullptr)};
  }

  // An effect runs once now and again whenever something it read changes.
  // `run` returns a cleanup (or an empty function) called before its next run.
  NodeId new_effect(EffectFn run);

  // ---- typed reads ----
  template <class T>
  T read_value(NodeId id) {
    ensure_slot_fresh(id);
    SharedHold hold(*this);
    const StoredValue& v = value_for_read(id, "read_value called on unset or unknown id");
    check_type<T>(v, id);
    return stored_copy<T>(v);
  }
  template <class T>
  T read_value(SlotId<T> slot) {
    return read_value<T>(slot.id);
  }
  template <class T>
  T read_value(CellId<T> cell) {
    return read_value<T>(cell.id);
  }

  template <class T>
  T read_value_tracked(NodeId id, const ReaderHandle& handle) {
    if (handle.reader) add_dependency_edge(id, *handle.reader);
    return read_value<T>(id);
  }

  // Reads of slots whose value is a shared reference; the empty reference
  // stands for "nothing".
  template <class T>
  std::shared_ptr<T> read_value_tracked_ref(SlotId<std::shared_ptr<T>> slot, const ReaderHandle& handle) {
    return read_value_tracked<std::shared_ptr<T>>(slot.id, handle);
  }
  template <class T>
  std::shared_ptr<T> get_slot_ref(SlotId<std::shared_ptr<T>> slot) {
    ensure_slot_fresh(slot.id);
    SharedHold hold(*this);
    const StoredValue& v = value_for_read(slot.id, "get_slot called on unset or non-slot id", true);
    check_type<std::shared_ptr<T>>(v, slot.id);
    return stored_copy<std::shared_ptr<T>>(v);
  }

  template <class T>
  T cell_get(CellId<T> cell) {
    SharedHold hold(*this);
    const StoredValue& v = cell_value(cell.id, "get called on non-cell id");
    if (v.type != type_id_of<T>()) tavrin::fatal_stop("type mismatch in cell");
    return stored_copy<T>(v);
  }

  // ---- typed write ----
  template <class T>
  void set_cell(CellId<T> cell, T value) {
    {
      SharedHold hold(*this);
      const StoredValue& v = cell_value(cell.id, "set_cell on non-cell id");
      if (v.type != type_id_of<T>()) tavrin::fatal_stop("type mismatch in cell set");
      if (stored_copy<T>(v) == value) return;
    }
    store_cell_value(cell.id, make_stored<T>(std::move(value)));
  }

  // ---- factories ----
  // A slot factory F has `using Value = V;` and `static V compute(ReaderHandle)`;
  // a cell factory has `using Value = V;` and `static V initial()`.
  template <class F>
  SlotId<typename F::Value> factory_slot() {
    using V = typename F::Value;
    const FactoryKey key{type_id_of<F>(), FactoryKind::Slot};
    if (auto found = lookup_factory<V>(key, FactoryKind::Slot)) return SlotId<V>{*found};
    const NodeId id = alloc_node_id();
    ComputeFn fn = [](ReaderHandle h) { return make_stored<V>(F::compute(h)); };
    store_slot_node(id, std::move(fn), nullptr);
    register_factory(key, SlotId<V>{id});
    return SlotId<V>{id};
  }

  template <class F>
  CellId<typename F::Value> factory_cell() {
    using V = typename F::Value;
    const FactoryKey key{type_id_of<F>(), FactoryKind::Cell};
    if (auto found = lookup_factory<V>(key, FactoryKind::Cell)) return CellId<V>{*found};
    CellId<V> cell = new_cell<V>(F::initial());
    register_factory(key, cell);
    return cell;
  }

  // Looks a key up expecting a node of value type V and the given handle kind.
  template <class V>
  std::optional<NodeId> lookup_factory(const FactoryKey& key, FactoryKind handle_kind) {
    return lookup_factory_untyped(key, type_id_of<V>(), handle_kind);
  }
  template <class V>
  void register_factory(const FactoryKey& key, SlotId<V> slot) {
    register_factory_untyped(key, FactoryKind::Slot, slot.id, type_id_of<V>());
  }
  template <class V>
  void register_factory(const FactoryKey& key, CellId<V> cell) {
    register_factory_untyped(key, FactoryKind::Cell, cell.id, type_id_of<V>());
  }

  // ---- engine ----
  NodeId alloc_node_id();
  void add_dependency_edge(NodeId dependency, NodeId dependent);
  bool ensure_slot_fresh(NodeId id);
  bool recompute_slot(NodeId id);
  bool propagate_change(NodeId id);
  void schedule_effect(NodeId id, bool forced);
  void run_effect_queue();
  void invalidate_node(NodeId id);

  // Batches hold cell propagation and invalidations back until the
  // outermost batch ends; the effect queue is drained then.
  void begin_batch();
  void end_batch();

  void set_effect_run_limit(std::uint64_t limit) { effect_run_limit_ = limit; }
  const std::optional<EffectLimitReport>& last_effect_limit_report() const { return last_report_; }

  // Inspection, for tests and diagnostics.
  std::vector<NodeId> dependents_of(NodeId id) const;
  std::vector<NodeId> dependencies_of(NodeId id) const;
  bool has_dependents_index(NodeId id) const { return dependents_index_.count(id) > 0; }
  bool is_stale(NodeId id) const;
  bool is_direct(NodeId id) const;
  bool has_value(NodeId id) const;
  std::size_t node_count() const { return nodes_.size(); }

 private:
  enum class Kind : std::uint8_t { Empty, Slot, Cell, Effect };
  using IdList = SmallIdVec<2>;
  using PositionIndex = std::unordered_map<NodeId, std::size_t, NodeIdHash>;
  using SideMap = std::unordered_map<NodeId, PositionIndex, NodeIdHash>;

  struct Node {
    Kind kind = Kind::Empty;
    IdList dependencies;
    IdList dependents;
    StoredValue value;
    std::shared_ptr<ComputeFn> compute;
    EqualsFn equals = nullptr;
    bool stale = false;
    bool direct = false;
    bool computing = false;
    std::shared_ptr<EffectFn> run;
    Cleanup cleanup;
    bool forced = false;
  };

  struct FactoryEntry {
    std::shared_ptr<const std::pair<FactoryKind, NodeId>> handle;
    TypeId value_type;
  };
  struct FactoryKeyHash {
    std::uint64_t k0;
    std::uint64_t k1;
    std::size_t operator()(const FactoryKey& key) const;
  };
  static FactoryKeyHash make_factory_hash();

  class SharedHold {
   public:
    explicit SharedHold(Context& c);
    ~SharedHold();
    SharedHold(const SharedHold&) = delete;
    SharedHold& operator=(const SharedHold&) = delete;

   private:
    Context& c_;
  };
  class ExclusiveHold {
   public:
    explicit ExclusiveHold(Context& c);
    ~ExclusiveHold();
    void release();
    ExclusiveHold(const ExclusiveHold&) = delete;
    ExclusiveHold& operator=(const ExclusiveHold&) = delete;

   private:
    Context& c_;
    bool held_ = true;
  };

  NodeId new_cell_untyped(StoredValue value);
  NodeId new_slot_untyped(ComputeFn compute, EqualsFn equals);
  void store_slot_node(NodeId id, ComputeFn compute, EqualsFn equals);
  void store_node(NodeId id, Node node);
  void store_cell_value(NodeId id, StoredValue value);
  const StoredValue& value_for_read(NodeId id, const char* message, bool slots_only = false) const;
  const StoredValue& cell_value(NodeId id, const char* message) const;
  template <class T>
  void check_type(const StoredValue& v, NodeId id) const {
    if (v.type != type_id_of<T>()) tavrin::fatal_stop(is_slot(id) ? "type mismatch in slot" : "type mismatch in cell");
  }
  bool is_slot(NodeId id) const { return id < nodes_.size() && nodes_[id].kind == Kind::Slot; }
  Node* node_at(NodeId id) { return id < nodes_.size() ? &nodes_[id] : nullptr; }

  std::optional<NodeId> lookup_factory_untyped(const FactoryKey& key, TypeId value_type, FactoryKind handle_kind);
  void register_factory_untyped(const FactoryKey& key, FactoryKind handle_kind, NodeId id, TypeId value_type);

  bool list_insert(IdList& list, SideMap& side, NodeId owner, NodeId id);
  bool list_remove(IdList& list, SideMap& side, NodeId owner, NodeId id);

  int borrow_ = 0;  // > 0: shared holds; -1: exclusive
  std::vector<Node> nodes_;
  std::vector<NodeId> free_ids_;
  NodeId next_id_ = 0;
  std::deque<NodeId> effect_queue_;
  std::vector<std::uint8_t> queued_;
  std::vector<std::uint32_t> run_counts_;
  bool running_ = false;
  std::uint64_t effect_run_limit_ = kDefaultEffectRunLimit;
  std::optional<EffectLimitReport> last_report_;
  SideMap dependents_index_;
  SideMap dependencies_index_;
  std::unordered_map<FactoryKey, FactoryEntry, FactoryKeyHash> factories_;
  std::vector<std::pair<NodeId, bool>> work_stack_;
  std::vector<std::pair<NodeId, bool>> effects_to_schedule_;
  std::vector<NodeId> effects_;
  std::uint64_t batch_depth_ = 0;
  std::vector<NodeId> pending_writes_;
  std::vector<NodeId> pending_invalidations_;
};

template <class T>
T ReaderHandle::read(SlotId<T> slot) const {
  return context->read_value_tracked<T>(slot.id, *this);
}
template <class T>
T ReaderHandle::read(CellId<T> cell) const {
  return context->read_value_tracked<T>(cell.id, *this);
}

}  // namespace quenlet
