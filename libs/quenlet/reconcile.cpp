#include "quenlet/reconcile.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace quenlet {

std::string to_string(const ReconcileOp& op) {
  switch (op.kind) {
    case ReconcileOp::Kind::Remove:
      return "Remove{" + op.key + "}";
    case ReconcileOp::Kind::Insert:
      return "Insert{" + op.key + ", " + op.value + ", " + std::to_string(op.index) + "}";
    case ReconcileOp::Kind::Move:
      return "Move{" + op.key + ", " + std::to_string(op.index) + "}";
    case ReconcileOp::Kind::Update:
      return "Update{" + op.key + ", " + op.value + "}";
  }
  return {};
}

std::vector<ReconcileOp> reconcile_keyed_sequences(const std::vector<ReconcileEntry>& old_entries,
                                                   const std::vector<ReconcileEntry>& new_entries) {
  std::unordered_map<std::string_view, std::size_t> old_position;
  std::unordered_map<std::string_view, std::string_view> old_value;
  std::unordered_set<std::string_view> new_keys;
  for (std::size_t i = 0; i < old_entries.size(); ++i) {
    old_position[old_entries[i].key] = i;
    old_value[old_entries[i].key] = old_entries[i].value;
  }
  for (const auto& e : new_entries) new_keys.insert(e.key);

  std::vector<ReconcileOp> ops;
  for (const auto& e : old_entries) {
    if (!new_keys.count(e.key)) ops.push_back(ReconcileOp::remove(e.key));
  }

  // Matched entries (new position, old position), in new order.
  std::vector<std::pair<std::size_t, std::size_t>> matched;
  for (std::size_t j = 0; j < new_entries.size(); ++j) {
    if (auto it = old_position.find(new_entries[j].key); it != old_position.end()) matched.emplace_back(j, it->second);
  }

  // Longest strictly increasing run of old positions (patience method).
  std::vector<std::size_t> tails;
  std::vector<std::optional<std::size_t>> pred(matched.size());
  for (std::size_t k = 0; k < matched.size(); ++k) {
    const std::size_t v = matched[k].second;
    std::size_t lo = 0, hi = tails.size();
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      if (matched[tails[mid]].second < v) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    if (lo > 0) pred[k] = tails[lo - 1];
    if (lo == tails.size()) {
      tails.push_back(k);
    } else {
      tails[lo] = k;
    }
  }
  std::unordered_set<std::size_t> stable;
  if (!tails.empty()) {
    std::optional<std::size_t> k = tails.back();
    while (k) {
      stable.insert(matched[*k].first);
      k = pred[*k];
    }
  }

  for (std::size_t j = 0; j < new_entries.size(); ++j) {
    const auto& e = new_entries[j];
    if (old_position.count(e.key)) {
      if (!stable.count(j)) ops.push_back(ReconcileOp::move(e.key, j));
    } else {
      ops.push_back(ReconcileOp::insert(e.key, e.value, j));
    }
  }
  for (const auto& e : new_entries) {
    if (auto it = old_value.find(e.key); it != old_value.end() && it->second != e.value) {
      ops.push_back(ReconcileOp::update(e.key, e.value));
    }
  }
  return ops;
}

namespace {

std::size_t find_key(const std::vector<std::string>& list, const std::string& key) {
  return static_cast<std::size_t>(std::find(list.begin(), list.end(), key) - list.begin());
}

}  // namespace

std::vector<ReconcileOp> placement_ops(const std::vector<ReconcileEntry>& old_entries,
                                       const std::vector<ReconcileOp>& ops) {
  // The keys of the new sequence: positions named by Moves and Inserts take
  // their keys; the others are the entries that stay, in old order.
  std::vector<std::string> current;
  for (const auto& e : old_entries) current.push_back(e.key);
  std::unordered_set<std::string> moved;
  std::size_t placed = 0;
  for (const auto& op : ops) {
    if (op.kind == ReconcileOp::Kind::Remove) {
      auto at = find_key(current, op.key);
      if (at < current.size()) current.erase(current.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (op.kind == ReconcileOp::Kind::Move || op.kind == ReconcileOp::Kind::Insert) {
      ++placed;
      if (op.kind == ReconcileOp::Kind::Move) moved.insert(op.key);
    }
  }
  std::vector<std::string> staying;
  for (const auto& key : current) {
    if (!moved.count(key)) staying.push_back(key);
  }
  std::vector<std::optional<std::string>> target(staying.size() + placed);
  for (const auto& op : ops) {
    if ((op.kind == ReconcileOp::Kind::Move || op.kind == ReconcileOp::Kind::Insert) && op.index < target.size()) {
      target[op.index] = op.key;
    }
  }
  std::size_t next_staying = 0;
  for (auto& slot : target) {
    if (!slot && next_staying < staying.size()) slot = staying[next_staying++];
  }

  // Each placed entry goes right after the entry that precedes it in the new
  // sequence; processed by ascending new position, every predecessor already
  // stands where it belongs relative to it.
  std::vector<ReconcileOp> out;
  out.reserve(ops.size());
  for (const auto& op : ops) {
    if (op.kind != ReconcileOp::Kind::Move && op.kind != ReconcileOp::Kind::Insert) {
      out.push_back(op);
      continue;
    }
    if (op.kind == ReconcileOp::Kind::Move) {
      auto at = find_key(current, op.key);
      if (at < current.size()) current.erase(current.begin() + static_cast<std::ptrdiff_t>(at));
    }
    std::size_t place = 0;
    if (op.index > 0 && op.index <= target.size() && target[op.index - 1]) {
      const std::size_t pred = find_key(current, *target[op.index - 1]);
      place = pred < current.size() ? pred + 1 : std::min(op.index, current.size());
    }
    current.insert(current.begin() + static_cast<std::ptrdiff_t>(place), op.key);
    ReconcileOp placed_op = op;
    placed_op.index = place;
    out.push_back(std::move(placed_op));
  }
  return out;
}

std::vector<ReconcileEntry> apply_reconcile_ops(const std::vector<ReconcileEntry>& old_entries,
                                                const std::vector<ReconcileOp>& ops) {
  std::vector<ReconcileEntry> list = old_entries;
  auto find = [&](const std::string& key) {
    return static_cast<std::size_t>(
        std::find_if(list.begin(), list.end(), [&](const ReconcileEntry& e) { return e.key == key; }) - list.begin());
  };
  for (const auto& op : placement_ops(old_entries, ops)) {
    switch (op.kind) {
      case ReconcileOp::Kind::Remove: {
        auto at = find(op.key);
        if (at < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      }
      case ReconcileOp::Kind::Insert:
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(op.index, list.size())),
                    ReconcileEntry{op.key, op.value});
        break;
      case ReconcileOp::Kind::Move: {
        auto at = find(op.key);
        if (at >= list.size()) break;
        ReconcileEntry e = std::move(list[at]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(op.index, list.size())), std::move(e));
        break;
      }
      case ReconcileOp::Kind::Update: {
        auto at = find(op.key);
        if (at < list.size()) list[at].value = op.value;
        break;
      }
    }
  }
  return list;
}

}  // namespace quenlet
