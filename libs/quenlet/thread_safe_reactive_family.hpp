#pragma once
// ReactiveFamily: a keyed collection of cells (or of slots, one per key) in a
// ThreadSafeContext, with two version cells: membership (advanced on every
// addition and removal) and order (additions, effective moves, removals).
//
// A computation that reads one member depends on that member only; one that
// must notice added keys reads the membership cell (contains_key) and one
// that depends on the order reads the order cell (ordered_keys).
//
// The family's mutex guards the key list and the map only and is released
// before any lock of the context is taken. Members are kept with the
// generation of their cell, so a member removed by another thread between a
// lookup and the cell access reads as absent instead of reaching a cell that
// reused its id.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "quenlet/poison_mutex.hpp"
#include "quenlet/thread_safe.hpp"

namespace quenlet {

template <class K, class V, class Hash = std::hash<K>>
class ReactiveFamily {
 public:
  explicit ReactiveFamily(const ThreadSafeContext& ctx)
      : membership_cell_(ctx.new_cell<std::uint64_t>(0)),
        order_cell_(ctx.new_cell<std::uint64_t>(0)),
        members_(0, SeededHash<K, Hash>{next_map_hash_keys().first}) {}

  ReactiveFamily(const ReactiveFamily&) = delete;
  ReactiveFamily& operator=(const ReactiveFamily&) = delete;

  CellId<std::uint64_t> membership_cell() const { return membership_cell_; }
  CellId<std::uint64_t> order_cell() const { return order_cell_; }

  // The member's value, tracked as a read of its cell; none for a key
  // without a member (and no dependency is recorded then).
  std::optional<V> get_member(const ThreadSafeContext& ctx, const K& key) const {
    auto member = lookup(key);
    if (!member) return std::nullopt;
    if (member->is_slot) return ctx.get_slot(SlotId<V>{member->id});
    return ctx.get_if_current(CellId<V>{member->id}, member->generation);
  }

  bool contains_key(const ThreadSafeContext& ctx, const K& key) const {
    (void)ctx.get(membership_cell_);
    return lookup(key).has_value();
  }

  void set_member(const ThreadSafeContext& ctx, K key, V value) {
    for (;;) {
      if (auto member = lookup(key)) {
        if (member->is_slot) tavrin::fatal_stop("set on non-cell id");
        if (ctx.set_if_current(CellId<V>{member->id}, member->generation, std::move(value))) return;
        continue;  // removed meanwhile: the key is absent now
      }
      if (lookup(key)) return;  // added by another thread: this value is discarded
      const CellId<V> cell = ctx.new_cell<V>(std::move(value));
      const std::uint64_t generation = ctx.cell_generation(cell.id);
      {
        PoisonMutex::Guard guard(mutex_);
        if (members_.count(key)) {
          guard.unlock();
          ctx.remove_cell(cell.id, generation);  // the losing cell has no reader
          return;
        }
        members_.emplace(key, Member{cell.id, generation, false});
        key_list_.push_back(std::move(key));
      }
      advance_membership(ctx);
      return;
    }
  }

  // True when the key had no member at the first test.
  bool insert_member(const ThreadSafeContext& ctx, K key, V value) {
    const bool absent = !lookup(key).has_value();
    set_member(ctx, std::move(key), std::move(value));
    return absent;
  }

  // Untracked snapshot of the keys in the family's order.
  std::vector<K> keys() const {
    PoisonMutex::Guard guard(mutex_);
    return key_list_;
  }

  // The same after a tracked read of the order cell.
  std::vector<K> ordered_keys(const ThreadSafeContext& ctx) const {
    (void)ctx.get(order_cell_);
    return keys();
  }

  // The key's member slot, made by `make_slot(key)` (which returns a
  // SlotId<V>) when the key has none.
  template <class MakeSlot>
  SlotId<V> slot_member(const ThreadSafeContext& ctx, const K& key, MakeSlot&& make_slot) {
    if (auto member = lookup(key)) return SlotId<V>{member->id};
    const SlotId<V> slot = make_slot(key);
    {
      PoisonMutex::Guard guard(mutex_);
      if (auto it = members_.find(key); it != members_.end()) return SlotId<V>{it->second.id};
      members_.emplace(key, Member{slot.id, 0, true});
      key_list_.push_back(key);
    }
    advance_membership(ctx);
    return slot;
  }

  // Moves the key to min(target, size - 1); only an effective move advances
  // the order cell.
  void move_key(const ThreadSafeContext& ctx, const K& key, std::size_t target) {
    {
      PoisonMutex::Guard guard(mutex_);
      auto it = std::find(key_list_.begin(), key_list_.end(), key);
      if (it == key_list_.end()) return;
      const std::size_t from = static_cast<std::size_t>(it - key_list_.begin());
      const std::size_t to = std::min(target, key_list_.size() - 1);
      if (from == to) return;
      K moved = std::move(*it);
      key_list_.erase(it);
      key_list_.insert(key_list_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    }
    advance_order(ctx);
  }

  // Removes the key, its place in the order and its member cell.
  void remove_key(const ThreadSafeContext& ctx, const K& key) {
    Member member;
    {
      PoisonMutex::Guard guard(mutex_);
      auto it = members_.find(key);
      if (it == members_.end()) return;
      member = it->second;
      members_.erase(it);
      key_list_.erase(std::remove(key_list_.begin(), key_list_.end(), key), key_list_.end());
    }
    if (!member.is_slot) ctx.remove_cell(member.id, member.generation);
    advance_membership(ctx);
  }

 private:
  struct Member {
    NodeId id = 0;
    std::uint64_t generation = 0;
    bool is_slot = false;
  };

  std::optional<Member> lookup(const K& key) const {
    PoisonMutex::Guard guard(mutex_);
    auto it = members_.find(key);
    if (it == members_.end()) return std::nullopt;
    return it->second;
  }

  void advance_membership(const ThreadSafeContext& ctx) {
    ctx.set(membership_cell_, membership_counter_.fetch_add(1) + 1);
    advance_order(ctx);
  }
  void advance_order(const ThreadSafeContext& ctx) { ctx.set(order_cell_, order_counter_.fetch_add(1) + 1); }

  CellId<std::uint64_t> membership_cell_;
  CellId<std::uint64_t> order_cell_;
  std::atomic<std::uint64_t> membership_counter_{0};
  std::atomic<std::uint64_t> order_counter_{0};
  mutable PoisonMutex mutex_{"map state mutex poisoned"};
  std::unordered_map<K, Member, SeededHash<K, Hash>> members_;
  std::vector<K> key_list_;
};

}  // namespace quenlet
