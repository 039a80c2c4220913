#pragma once
// Join groups: a map from a group key to a JoinCell, all cells in one
// ThreadSafeContext made for one analysis. A group is created with its first
// level and afterwards only joined, so with the maximum join a group's level
// never falls while the analysis runs.
//
// A map and its context belong to the thread that made them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "quenlet/join_cell.hpp"
#include "quenlet/thread_safe.hpp"
#include "quenlet/value.hpp"

namespace quenlet {

// The key of an id group: a kind word, the group's id text and two flags;
// all four take part in equality.
struct JoinGroupKey {
  std::uint64_t kind = 0;
  std::string id;
  std::uint8_t first_flag = 0;
  std::uint8_t second_flag = 0;
  friend bool operator==(const JoinGroupKey&, const JoinGroupKey&) = default;
};

struct JoinGroupKeyHash {
  std::size_t operator()(const JoinGroupKey& key) const {
    std::uint64_t h = hash_node_id(key.kind);
    h = hash_node_id(h ^ static_cast<std::uint64_t>(std::hash<std::string>{}(key.id)));
    h ^= static_cast<std::uint64_t>(key.first_flag) | (static_cast<std::uint64_t>(key.second_flag) << 8);
    return static_cast<std::size_t>(hash_node_id(h));
  }
};

template <class T, class K = JoinGroupKey, class Hash = JoinGroupKeyHash>
class JoinGroupMap {
 public:
  using JoinFn = typename JoinCell<T>::JoinFn;

  JoinGroupMap(ThreadSafeContext ctx, std::shared_ptr<const JoinFn> join)
      : ctx_(std::move(ctx)), join_(std::move(join)), groups_(0, SeededHash<K, Hash>{next_map_hash_keys().first}) {}

  const ThreadSafeContext& context() const { return ctx_; }

  // Makes the group with its first value. A key that already has a group
  // keeps it unchanged (its joined value is never thrown away) and the
  // answer is false.
  bool create(K key, T initial) {
    if (groups_.count(key) > 0) return false;
    groups_.emplace(std::move(key), JoinCell<T>(ctx_, std::move(initial), join_));
    return true;
  }

  // Joins a value into the key's group; false when the key has no group.
  bool join(const K& key, const T& incoming) const {
    auto it = groups_.find(key);
    if (it == groups_.end()) return false;
    it->second.join(incoming);
    return true;
  }

  // The group's stored value (a tracked read inside a computation); none
  // when the key has no group.
  std::optional<T> get(const K& key) const {
    auto it = groups_.find(key);
    if (it == groups_.end()) return std::nullopt;
    return it->second.get();
  }

 private:
  ThreadSafeContext ctx_;
  std::shared_ptr<const JoinFn> join_;
  std::unordered_map<K, JoinCell<T>, SeededHash<K, Hash>> groups_;
};

// The id-group levels: one-byte ordered levels joined by their maximum.
using LevelGroupMap = JoinGroupMap<std::uint8_t>;

inline LevelGroupMap level_group_map_new() { return LevelGroupMap(ThreadSafeContext(), max_level_join()); }

}  // namespace quenlet
