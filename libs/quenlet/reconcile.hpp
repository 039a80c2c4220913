#pragma once
// Keyed reconcile: the edit script between an old and a new sequence of
// keyed entries, with as few moves as possible (entries on a longest
// increasing run of old positions stay put). The operation list is ordered:
// all Removes, then Moves and Inserts by new position, then Updates.
//
// Each Move and Insert carries the entry's position in the new sequence.
// Applied one after the other with "ends at that index" semantics, those
// positions do not always give the new order (old a b c d, new b d c a:
// moving d to 1 and then a to 3 gives d b c a). placement_ops rewrites the
// indexes to the place each entry must take in the list as it stands when
// its operation is applied, which always yields the new sequence when keys
// are unique within each sequence; apply_reconcile_ops applies them.

#include <cstddef>
#include <string>
#include <vector>

namespace quenlet {

struct ReconcileEntry {
  std::string key;
  std::string value;
  friend bool operator==(const ReconcileEntry&, const ReconcileEntry&) = default;
};

struct ReconcileOp {
  enum class Kind { Remove, Insert, Move, Update };
  Kind kind = Kind::Remove;
  std::string key;
  std::string value;      // Insert, Update
  std::size_t index = 0;  // Insert, Move
  friend bool operator==(const ReconcileOp&, const ReconcileOp&) = default;

  static ReconcileOp remove(std::string key) { return {Kind::Remove, std::move(key), {}, 0}; }
  static ReconcileOp insert(std::string key, std::string value, std::size_t index) {
    return {Kind::Insert, std::move(key), std::move(value), index};
  }
  static ReconcileOp move(std::string key, std::size_t index) { return {Kind::Move, std::move(key), {}, index}; }
  static ReconcileOp update(std::string key, std::string value) { return {Kind::Update, std::move(key), std::move(value), 0}; }
};

// "Remove{a}", "Insert{x, v, 1}", "Move{c, 0}", "Update{a, v}".
std::string to_string(const ReconcileOp& op);

std::vector<ReconcileOp> reconcile_keyed_sequences(const std::vector<ReconcileEntry>& old_entries,
                                                   const std::vector<ReconcileEntry>& new_entries);

// The operations of reconcile_keyed_sequences(old, new) with every Move and
// Insert index replaced by its effective index at the moment it is applied.
std::vector<ReconcileOp> placement_ops(const std::vector<ReconcileEntry>& old_entries,
                                       const std::vector<ReconcileOp>& ops);

// Applies the operations to the old sequence through placement_ops.
std::vector<ReconcileEntry> apply_reconcile_ops(const std::vector<ReconcileEntry>& old_entries,
                                                const std::vector<ReconcileOp>& ops);

}  // namespace quenlet
