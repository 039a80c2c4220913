#pragma once
// SourceTree: a tree of keyed nodes whose contents live in a
// ThreadSafeContext. Each node has a text value in an input cell and an
// ordered set of children whose membership and order are a ReactiveFamily,
// so computations see exactly the nodes, values and orders they read.
//
// fold_slots builds one slot per node that combines the node's value with its
// children's results, so an aggregate over the whole tree is maintained
// incrementally: a value change recomputes only the path to the root.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "quenlet/poison_mutex.hpp"
#include "quenlet/thread_safe.hpp"
#include "quenlet/thread_safe_reactive_family.hpp"

namespace quenlet {

// The member value of a children family: membership and order only.
struct NoData {
  bool operator==(const NoData&) const = default;
};

class SourceTree {
 public:
  static std::shared_ptr<SourceTree> create(const ThreadSafeContext& ctx, std::string key, std::string value);

  const std::string& key() const { return key_; }
  CellId<std::string> value_cell() const { return value_cell_; }
  const ReactiveFamily<std::string, NoData>& children_family() const { return *children_family_; }

  // The child with that key, made with `value` when there is none (an
  // existing child keeps its value).
  std::shared_ptr<SourceTree> ensure_child(const ThreadSafeContext& ctx, const std::string& key, std::string value);
  // Untracked lookup.
  std::shared_ptr<SourceTree> child(const std::string& key) const;
  void remove_child(const ThreadSafeContext& ctx, const std::string& key);
  // The children's keys in order, after a tracked read of the order cell.
  std::vector<std::string> child_keys(const ThreadSafeContext& ctx) const;
  void move_child(const ThreadSafeContext& ctx, const std::string& key, std::size_t index);

  // Public for make_shared; use create().
  SourceTree(const ThreadSafeContext& ctx, std::string key, std::string value);

 private:
  std::string key_;
  CellId<std::string> value_cell_;
  std::unique_ptr<ReactiveFamily<std::string, NoData>> children_family_;
  mutable PoisonMutex nodes_mutex_{"thread-safe source-tree nodes mutex poisoned"};
  std::unordered_map<std::string, std::shared_ptr<SourceTree>, SeededHash<std::string>> children_;
};

// Combines a node's value with its children's results, in child order.
using FoldCombine = std::function<std::uint64_t(const std::string& value, const std::vector<std::uint64_t>& children)>;

struct FoldSlots {
  std::unordered_map<std::string, SlotId<std::uint64_t>> slots;  // node key -> slot (the last in post-order wins)
  SlotId<std::uint64_t> root;
};

FoldSlots fold_slots(const std::shared_ptr<SourceTree>& root, const ThreadSafeContext& ctx,
                     std::shared_ptr<const FoldCombine> combine);

// The program's combining function: the lines of the value that contain "[#"
// and not "~~", plus the children's results.
std::uint64_t count_open_reference_lines(const std::string& value, const std::vector<std::uint64_t>& children);

}  // namespace quenlet
