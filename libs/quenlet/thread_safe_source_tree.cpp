#include "quenlet/thread_safe_source_tree.hpp"

namespace quenlet {

SourceTree::SourceTree(const ThreadSafeContext& ctx, std::string key, std::string value)
    : key_(std::move(key)),
      value_cell_(ctx.new_cell<std::string>(std::move(value))),
      children_family_(std::make_unique<ReactiveFamily<std::string, NoData>>(ctx)),
      children_(0, SeededHash<std::string>{next_map_hash_keys().first}) {}

std::shared_ptr<SourceTree> SourceTree::create(const ThreadSafeContext& ctx, std::string key, std::string value) {
  return std::make_shared<SourceTree>(ctx, std::move(key), std::move(value));
}

std::shared_ptr<SourceTree> SourceTree::ensure_child(const ThreadSafeContext& ctx, const std::string& key,
                                                     std::string value) {
  if (auto existing = child(key)) return existing;
  auto made = create(ctx, key, std::move(value));
  {
    PoisonMutex::Guard guard(nodes_mutex_);
    auto [it, inserted] = children_.emplace(key, made);
    if (!inserted) return it->second;  // another thread won; its node stays
  }
  children_family_->set_member(ctx, key, NoData{});
  return made;
}

std::shared_ptr<SourceTree> SourceTree::child(const std::string& key) const {
  PoisonMutex::Guard guard(nodes_mutex_);
  auto it = children_.find(key);
  return it == children_.end() ? nullptr : it->second;
}

void SourceTree::remove_child(const ThreadSafeContext& ctx, const std::string& key) {
  std::shared_ptr<SourceTree> removed;
  {
    PoisonMutex::Guard guard(nodes_mutex_);
    auto it = children_.find(key);
    if (it == children_.end()) return;
    removed = std::move(it->second);
    children_.erase(it);
  }
  children_family_->remove_key(ctx, key);
}

std::vector<std::string> SourceTree::child_keys(const ThreadSafeContext& ctx) const {
  return children_family_->ordered_keys(ctx);
}

void SourceTree::move_child(const ThreadSafeContext& ctx, const std::string& key, std::size_t index) {
  children_family_->move_key(ctx, key, index);
}

namespace {

SlotId<std::uint64_t> build_fold(const std::shared_ptr<SourceTree>& node, const ThreadSafeContext& ctx,
                                 const std::shared_ptr<const FoldCombine>& combine, FoldSlots& out) {
  std::vector<std::shared_ptr<SourceTree>> children;
  for (const auto& key : node->child_keys(ctx)) {
    if (auto c = node->child(key)) children.push_back(std::move(c));
  }
  std::vector<std::pair<std::string, SlotId<std::uint64_t>>> captured;
  for (const auto& c : children) {
    SlotId<std::uint64_t> slot = build_fold(c, ctx, combine, out);
    out.slots[c->key()] = slot;
    captured.emplace_back(c->key(), slot);
  }
  return ctx.new_slot<std::uint64_t>([node, combine, captured = std::move(captured)](const ThreadSafeContext& c) {
    const std::string value = c.get(node->value_cell());
    std::vector<std::uint64_t> results;
    for (const auto& key : node->child_keys(c)) {
      for (const auto& [captured_key, slot] : captured) {
        if (captured_key == key) {
          results.push_back(c.get_slot(slot));
          break;
        }
      }
    }
    return (*combine)(value, results);
  });
}

}  // namespace

FoldSlots fold_slots(const std::shared_ptr<SourceTree>& root, const ThreadSafeContext& ctx,
                     std::shared_ptr<const FoldCombine> combine) {
  FoldSlots out;
  out.root = build_fold(root, ctx, combine, out);
  out.slots[root->key()] = out.root;
  return out;
}

std::uint64_t count_open_reference_lines(const std::string& value, const std::vector<std::uint64_t>& children) {
  std::uint64_t total = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = value.find('\n', start);
    const std::string_view line(value.data() + start, (end == std::string::npos ? value.size() : end) - start);
    if (line.find("[#") != std::string_view::npos && line.find("~~") == std::string_view::npos) ++total;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  for (std::uint64_t c : children) total += c;
  return total;
}

}  // namespace quenlet
