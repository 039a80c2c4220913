#include "quenlet/context.hpp"

#include <algorithm>
#include <random>

namespace quenlet {

namespace {

constexpr const char* kAlreadyBorrowed = "quenlet: context already borrowed";
constexpr const char* kAlreadyMutablyBorrowed = "quenlet: context already mutably borrowed";
constexpr std::size_t kIndexUseAbove = 24;
constexpr std::size_t kIndexBuildAt = 32;

}  // namespace

std::pair<std::uint64_t, std::uint64_t> next_map_hash_keys() {
  thread_local std::optional<std::pair<std::uint64_t, std::uint64_t>> keys;
  if (!keys) {
    std::random_device source;
    auto draw = [&] { return (static_cast<std::uint64_t>(source()) << 32) | source(); };
    keys = std::pair<std::uint64_t, std::uint64_t>(draw(), draw());
  }
  auto current = *keys;
  keys->first += 1;
  return current;
}

std::size_t Context::FactoryKeyHash::operator()(const FactoryKey& key) const {
  std::uint64_t h = k0 ^ hash_node_id(key.type_key.hi ^ k1);
  h = hash_node_id(h ^ key.type_key.lo);
  h = hash_node_id(h ^ static_cast<std::uint64_t>(key.kind));
  return static_cast<std::size_t>(h);
}

Context::SharedHold::SharedHold(Context& c) : c_(c) {
  if (c_.borrow_ < 0) tavrin::fatal_stop(kAlreadyMutablyBorrowed);
  ++c_.borrow_;
}
Context::SharedHold::~SharedHold() { --c_.borrow_; }

Context::ExclusiveHold::ExclusiveHold(Context& c) : c_(c) {
  if (c_.borrow_ != 0) tavrin::fatal_stop(kAlreadyBorrowed);
  c_.borrow_ = -1;
}
Context::ExclusiveHold::~ExclusiveHold() { release(); }
void Context::ExclusiveHold::release() {
  if (held_) {
    c_.borrow_ = 0;
    held_ = false;
  }
}

namespace {
// Two keyed maps' worth of keys: the factory map and one spare, so that
// consecutive contexts on a thread never share keys.
std::pair<std::uint64_t, std::uint64_t> context_map_keys() {
  auto keys = next_map_hash_keys();
  (void)next_map_hash_keys();
  return keys;
}
}  // namespace

Context::FactoryKeyHash Context::make_factory_hash() {
  auto keys = context_map_keys();
  FactoryKeyHash hash;
  hash.k0 = keys.first;
  hash.k1 = keys.second;
  return hash;
}

Context::Context() : factories_(0, make_factory_hash()) {}

Context::~Context() = default;

NodeId Context::alloc_node_id() {
  ExclusiveHold hold(*this);
  if (!free_ids_.empty()) {
    NodeId id = free_ids_.back();
    free_ids_.pop_back();
    dependents_index_.erase(id);
    dependencies_index_.erase(id);
    return id;
  }
  return next_id_++;
}

void Context::store_node(NodeId id, Node node) {
  ExclusiveHold hold(*this);
  if (id >= nodes_.size()) nodes_.resize(id + 1);
  nodes_[id] = std::move(node);
}

NodeId Context::new_cell_untyped(StoredValue value) {
  const NodeId id = alloc_node_id();
  Node node;
  node.kind = Kind::Cell;
  node.value = std::move(value);
  store_node(id, std::move(node));
  return id;
}

void Context::store_slot_node(NodeId id, ComputeFn compute, EqualsFn equals) {
  Node node;
  node.kind = Kind::Slot;
  node.compute = std::make_shared<ComputeFn>(std::move(compute));
  node.equals = equals;
  store_node(id, std::move(node));
}

NodeId Context::new_slot_untyped(ComputeFn compute, EqualsFn equals) {
  const NodeId id = alloc_node_id();
  store_slot_node(id, std::move(compute), equals);
  return id;
}

NodeId Context::new_effect(EffectFn run) {
  const NodeId id = alloc_node_id();
  Node node;
  node.kind = Kind::Effect;
  node.run = std::make_shared<EffectFn>(std::move(run));
  node.forced = true;
  store_node(id, std::move(node));
  effects_.push_back(id);
  schedule_effect(id, false);
  run_effect_queue();
  return id;
}

const StoredValue& Context::value_for_read(NodeId id, const char* message, bool slots_only) const {
  if (id >= nodes_.size()) tavrin::fatal_stop(message);
  const Node& n = nodes_[id];
  const bool ok = n.kind == Kind::Slot ? n.value.form != StoredValue::Form::Unset : (!slots_only && n.kind == Kind::Cell);
  if (!ok) tavrin::fatal_stop(message);
  return n.value;
}

const StoredValue& Context::cell_value(NodeId id, const char* message) const {
  if (id >= nodes_.size() || nodes_[id].kind != Kind::Cell) tavrin::fatal_stop(message);
  return nodes_[id].value;
}

void Context::store_cell_value(NodeId id, StoredValue value) {
  {
    ExclusiveHold hold(*this);
    nodes_[id].value = std::move(value);
    if (batch_depth_ > 0) {
      pending_writes_.push_back(id);
      return;
    }
  }
  if (propagate_change(id)) run_effect_queue();
}

// ---- factories ----

std::optional<NodeId> Context::lookup_factory_untyped(const FactoryKey& key, TypeId value_type, FactoryKind handle_kind) {
  SharedHold hold(*this);
  auto it = factories_.find(key);
  if (it == factories_.end()) return std::nullopt;
  if (it->second.value_type != value_type) {
    tavrin::fatal_stop("quenlet: factory key " + to_string(key.type_key) + " was reused with an incompatible value type");
  }
  if (it->second.handle->first != handle_kind) tavrin::fatal_stop("quenlet: factory handle type mismatch");
  return it->second.handle->second;
}

void Context::register_factory_untyped(const FactoryKey& key, FactoryKind handle_kind, NodeId id, TypeId value_type) {
  ExclusiveHold hold(*this);
  factories_[key] = FactoryEntry{std::make_shared<const std::pair<FactoryKind, NodeId>>(handle_kind, id), value_type};
}

// ---- id lists with position indexes ----

bool Context::list_insert(IdList& list, SideMap& side, NodeId owner, NodeId id) {
  if (list.size() > kIndexUseAbove) {
    auto it = side.find(owner);
    if (it != side.end() && !it->second.empty()) {
      if (it->second.count(id)) return false;
      it->second.emplace(id, list.size());
      list.push_back(id);
      return true;
    }
  }
  if (list.contains(id)) return false;
  const bool build = list.size() >= kIndexBuildAt && side.count(owner) == 0;
  list.push_back(id);
  if (build) {
    PositionIndex index;
    for (std::size_t i = 0; i < list.size(); ++i) index.emplace(list[i], i);
    side[owner] = std::move(index);
  }
  return true;
}

bool Context::list_remove(IdList& list, SideMap& side, NodeId owner, NodeId id) {
  auto it = side.find(owner);
  PositionIndex* index = it != side.end() ? &it->second : nullptr;
  std::size_t pos = list.size();
  if (index && list.size() > kIndexUseAbove) {
    auto found = index->find(id);
    if (found == index->end()) return false;
    pos = found->second;
  } else {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i] == id) {
        pos = i;
        break;
      }
    }
    if (pos == list.size()) return false;
  }
  const NodeId last = list.back();
  list[pos] = last;
  list.pop_back();
  if (index) {
    index->erase(id);
    if (last != id) (*index)[last] = pos;
    if (list.size() == kIndexUseAbove) side.erase(it);
  }
  return true;
}

// ---- engine ----

void Context::add_dependency_edge(NodeId dependency, NodeId dependent) {
  if (dependency == dependent) return;
  ExclusiveHold hold(*this);
  if (Node* dep = node_at(dependency); dep && (dep->kind == Kind::Slot || dep->kind == Kind::Cell)) {
    list_insert(dep->dependents, dependents_index_, dependency, dependent);
  }
  if (Node* reader = node_at(dependent); reader && (reader->kind == Kind::Slot || reader->kind == Kind::Effect)) {
    list_insert(reader->dependencies, dependencies_index_, dependent, dependency);
  }
}

bool Context::ensure_slot_fresh(NodeId id) {
  IdList deps;
  {
    ExclusiveHold hold(*this);
    Node* n = node_at(id);
    if (!n || n->kind != Kind::Slot) return false;
    const bool has_value = n->value.form != StoredValue::Form::Unset;
    if (has_value && !n->stale && !n->direct) return false;
    if (n->computing) tavrin::fatal_stop(circular_dependency_message(id));
    n->computing = true;
    deps = n->dependencies;
  }
  bool any_changed = false;
  for (NodeId dep : deps) {
    if (ensure_slot_fresh(dep)) any_changed = true;
  }
  {
    ExclusiveHold hold(*this);
    Node* n = node_at(id);
    if (!n || n->kind != Kind::Slot) return false;
    if (n->value.form != StoredValue::Form::Unset && !n->direct && !any_changed) {
      n->stale = false;
      n->direct = false;
      n->computing = false;
      return false;
    }
  }
  const bool changed = recompute_slot(id);
  ExclusiveHold hold(*this);
  if (Node* n = node_at(id); n && n->kind == Kind::Slot) n->computing = false;
  return changed;
}

bool Context::recompute_slot(NodeId id) {
  std::shared_ptr<ComputeFn> compute;
  IdList old_deps;
  {
    ExclusiveHold hold(*this);
    Node* n = node_at(id);
    if (!n || n->kind != Kind::Slot) tavrin::fatal_stop("get_slot called on non-slot id");
    old_deps = std::move(n->dependencies);
    n->dependencies.clear();
    compute = n->compute;
    dependencies_index_.erase(id);
    for (NodeId dep : old_deps) {
      Node* d = node_at(dep);
      if (d && (d->kind == Kind::Slot || d->kind == Kind::Cell)) list_remove(d->dependents, dependents_index_, dep, id);
    }
  }
  StoredValue fresh = (*compute)(ReaderHandle{this, id});
  bool had_value = false;
  {
    ExclusiveHold hold(*this);
    Node* n = node_at(id);
    if (!n || n->kind != Kind::Slot) return false;
    had_value = n->value.form != StoredValue::Form::Unset;
    if (had_value && n->equals) {
      const bool equal = n->equals(n->value, fresh);
      n->stale = false;
      n->direct = false;
      if (equal) return false;
    }
    n->stale = false;
    n->direct = false;
    n->value = std::move(fresh);
  }
  if (!had_value) return false;
  propagate_change(id);
  return true;
}

bool Context::propagate_change(NodeId id) {
  std::vector<std::pair<NodeId, bool>> to_schedule;
  {
    ExclusiveHold hold(*this);
    Node* origin = node_at(id);
    if (!origin || (origin->kind != Kind::Slot && origin->kind != Kind::Cell) || origin->dependents.empty()) return false;
    IdList dependents = std::move(origin->dependents);
    origin->dependents.clear();
    work_stack_.clear();
    effects_to_schedule_.clear();
    for (NodeId d : dependents) work_stack_.emplace_back(d, true);
    while (!work_stack_.empty()) {
      auto [nid, direct] = work_stack_.back();
      work_stack_.pop_back();
      Node* n = node_at(nid);
      if (!n || n->kind == Kind::Empty || n->kind == Kind::Cell) continue;
      if (n->kind == Kind::Effect) {
        effects_to_schedule_.emplace_back(nid, direct);
        continue;
      }
      if (n->stale) {
        if (!direct) continue;
        const bool was_direct = n->direct;
        n->stale = true;
        n->direct = true;
        if (was_direct) continue;
      } else {
        n->stale = true;
        if (direct) n->direct = true;
      }
      for (NodeId d : n->dependents) work_stack_.emplace_back(d, false);
    }
    if (Node* again = node_at(id); again && (again->kind == Kind::Slot || again->kind == Kind::Cell)) {
      if (again->dependents.empty()) {
        again->dependents = std::move(dependents);
      } else {
        // Edges added while the list was aside (cannot happen under the
        // exclusive hold, kept for safety): merge them back.
        for (NodeId d : dependents) list_insert(again->dependents, dependents_index_, id, d);
      }
    }
    to_schedule.swap(effects_to_schedule_);
  }
  for (auto [eid, direct] : to_schedule) schedule_effect(eid, direct);
  const bool any = !to_schedule.empty();
  to_schedule.clear();
  ExclusiveHold hold(*this);
  if (effects_to_schedule_.empty()) effects_to_schedule_.swap(to_schedule);
  return any;
}

void Context::schedule_effect(NodeId id, bool forced) {
  ExclusiveHold hold(*this);
  Node* n = node_at(id);
  if (!n || n->kind != Kind::Effect) return;
  if (forced) n->forced = true;
  if (queued_.size() <= id) queued_.resize(id + 1, 0);
  if (queued_[id]) return;
  queued_[id] = 1;
  effect_queue_.push_back(id);
}

void Context::run_effect_queue() {
  {
    ExclusiveHold hold(*this);
    if (running_) return;
    running_ = true;
    run_counts_.clear();
  }
  std::uint64_t total = 0;
  const std::uint64_t limit = effect_run_limit_ == 0 ? kDefaultEffectRunLimit : effect_run_limit_;
  for (;;) {
    NodeId id = 0;
    bool forced = false;
    IdList deps;
    {
      ExclusiveHold hold(*this);
      bool found = false;
      while (!effect_queue_.empty()) {
        id = effect_queue_.front();
        effect_queue_.pop_front();
        if (id < queued_.size() && queued_[id]) {
          found = true;
          break;
        }
      }
      if (!found) {
        running_ = false;
        return;
      }
      queued_[id] = 0;
      if (run_counts_.size() <= id) run_counts_.resize(id + 1, 0);
      if (run_counts_[id] != UINT32_MAX) ++run_counts_[id];
      ++total;
      if (total >= limit) {
        EffectLimitReport report;
        for (NodeId i = 0; i < run_counts_.size(); ++i)
          if (run_counts_[i] != 0) report.top_effects.emplace_back(i, run_counts_[i]);
        std::stable_sort(report.top_effects.begin(), report.top_effects.end(),
                         [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
        if (report.top_effects.size() > 8) report.top_effects.resize(8);
        report.total_runs = total;
        report.limit = limit;
        last_report_ = std::move(report);
        running_ = false;
        return;
      }
      Node* n = node_at(id);
      if (!n || n->kind != Kind::Effect) continue;
      forced = n->forced;
      deps = n->dependencies;
    }
    bool must_run = forced;
    if (!must_run) {
      for (NodeId dep : deps) {
        if (is_slot(dep) && ensure_slot_fresh(dep)) {
          must_run = true;
          break;
        }
      }
    }
    if (!must_run) continue;
    std::shared_ptr<EffectFn> run;
    Cleanup cleanup;
    {
      ExclusiveHold hold(*this);
      if (id < queued_.size() && queued_[id]) {
        effect_queue_.erase(std::remove(effect_queue_.begin(), effect_queue_.end(), id), effect_queue_.end());
        queued_[id] = 0;
      }
      Node* n = node_at(id);
      if (!n || n->kind != Kind::Effect) continue;
      IdList old_deps = std::move(n->dependencies);
      n->dependencies.clear();
      run = n->run;
      cleanup = std::move(n->cleanup);
      n->cleanup = nullptr;
      n->forced = false;
      dependencies_index_.erase(id);
      for (NodeId dep : old_deps) {
        Node* d = node_at(dep);
        if (d && (d->kind == Kind::Slot || d->kind == Kind::Cell)) list_remove(d->dependents, dependents_index_, dep, id);
      }
    }
    if (cleanup) cleanup();
    Cleanup next = (*run)(ReaderHandle{this, id});
    Cleanup dropped;
    {
      ExclusiveHold hold(*this);
      Node* n = node_at(id);
      if (n && n->kind == Kind::Effect) {
        dropped = std::move(n->cleanup);
        n->cleanup = std::move(next);
      } else {
        dropped = std::move(next);
      }
      // The replaced cleanup is dropped under the hold, never called.
      dropped = nullptr;
    }
  }
}

void Context::invalidate_node(NodeId id) {
  std::vector<std::pair<NodeId, bool>> effects;
  {
    ExclusiveHold hold(*this);
    if (batch_depth_ > 0) {
      pending_invalidations_.push_back(id);
      return;
    }
    effects_to_schedule_.clear();
    work_stack_.clear();
    work_stack_.emplace_back(id, true);
    while (!work_stack_.empty()) {
      auto [nid, flag] = work_stack_.back();
      work_stack_.pop_back();
      Node* n = node_at(nid);
      if (!n || n->kind == Kind::Empty || n->kind == Kind::Cell) continue;
      if (n->kind == Kind::Effect) {
        effects_to_schedule_.emplace_back(nid, flag);
        continue;
      }
      if (n->value.form == StoredValue::Form::Unset && !n->stale) continue;
      n->value = StoredValue{};
      n->stale = false;
      for (NodeId d : n->dependents) work_stack_.emplace_back(d, true);
    }
    effects.swap(effects_to_schedule_);
  }
  for (auto [eid, flag] : effects) schedule_effect(eid, flag);
  effects.clear();
  ExclusiveHold hold(*this);
  if (effects_to_schedule_.empty()) effects_to_schedule_.swap(effects);
}

void Context::begin_batch() {
  ExclusiveHold hold(*this);
  ++batch_depth_;
}

void Context::end_batch() {
  std::vector<NodeId> writes;
  std::vector<NodeId> invalidations;
  {
    ExclusiveHold hold(*this);
    if (batch_depth_ == 0) tavrin::fatal_stop("finish_batch called without batch");
    if (--batch_depth_ > 0) return;
    writes.swap(pending_writes_);
    invalidations.swap(pending_invalidations_);
  }
  std::sort(writes.begin(), writes.end());
  writes.erase(std::unique(writes.begin(), writes.end()), writes.end());
  for (NodeId id : writes) propagate_change(id);
  for (NodeId id : invalidations) invalidate_node(id);
  run_effect_queue();
}

// ---- inspection ----

std::vector<NodeId> Context::dependents_of(NodeId id) const {
  if (id >= nodes_.size()) return {};
  return std::vector<NodeId>(nodes_[id].dependents.begin(), nodes_[id].dependents.end());
}

std::vector<NodeId> Context::dependencies_of(NodeId id) const {
  if (id >= nodes_.size()) return {};
  return std::vector<NodeId>(nodes_[id].dependencies.begin(), nodes_[id].dependencies.end());
}

bool Context::is_stale(NodeId id) const { return id < nodes_.size() && nodes_[id].stale; }
bool Context::is_direct(NodeId id) const { return id < nodes_.size() && nodes_[id].direct; }
bool Context::has_value(NodeId id) const {
  return id < nodes_.size() && nodes_[id].value.form != StoredValue::Form::Unset;
}

}  // namespace quenlet
