#include "quenlet/text_crdt.hpp"

#include <algorithm>
#include <limits>

#include "tavrin-base/fatal.hpp"

namespace quenlet {

namespace {

// A block holds at most this many elements before it is split in two.
constexpr size_t kBlockMax = 256;
// Block items are element indexes; this bit marks a deleted element so that
// counting visible characters in a block reads only the block.
constexpr uint32_t kDeletedBit = 0x80000000u;
constexpr uint32_t kIndexMask = 0x7FFFFFFFu;

}  // namespace

TextCrdt::TextCrdt(uint64_t peer) : peer_(peer) {
  blocks_.emplace_back();
  block_visible_.push_back(0);
  block_order_.push_back(0);
  block_ordinal_.push_back(0);
  fenwick_.assign(1, 0);
}

TextElement TextCrdt::to_element(const Elem& e) {
  TextElement out;
  out.ch = e.ch;
  if (e.has_origin) out.origin = e.origin;
  if (e.has_deleted) out.deleted = e.deleted;
  return out;
}

bool operator==(const TextCrdt& a, const TextCrdt& b) {
  if (a.peer_ != b.peer_ || a.counter_ != b.counter_ || a.elems_.size() != b.elems_.size()) return false;
  for (const auto& e : a.elems_) {
    auto other = b.element(e.id);
    if (!other || *other != TextCrdt::to_element(e)) return false;
  }
  return true;
}

size_t TextCrdt::visible_length() const { return visible_; }

std::optional<TextElement> TextCrdt::element(OpId id) const {
  uint32_t e = index_.find(id);
  if (e == OpIdIndex::kNone) return std::nullopt;
  return to_element(elems_[e]);
}

std::optional<OpId> TextCrdt::fresh_id() {
  // The id space of this peer is exhausted: no further local edit can be
  // given a unique id, so it is not made.
  if (counter_ == std::numeric_limits<uint64_t>::max()) return std::nullopt;
  ++counter_;
  return OpId{counter_, peer_};
}

// ---------------------------------------------------------------------------
// Sequence of blocks

void TextCrdt::rebuild_fenwick() {
  size_t n = block_order_.size();
  fenwick_.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    fenwick_[i] += block_visible_[block_order_[i]];
    size_t parent = i | (i + 1);
    if (parent < n) fenwick_[parent] += fenwick_[i];
  }
}

void TextCrdt::set_visible_delta(uint32_t block, int delta) {
  block_visible_[block] = static_cast<uint32_t>(static_cast<int64_t>(block_visible_[block]) + delta);
  visible_ = static_cast<size_t>(static_cast<int64_t>(visible_) + delta);
  for (size_t i = block_ordinal_[block]; i < fenwick_.size(); i |= i + 1)
    fenwick_[i] = static_cast<uint32_t>(static_cast<int64_t>(fenwick_[i]) + delta);
}

// Position of the visible character at `index` (which must exist).
TextCrdt::Pos TextCrdt::find_visible(size_t index) const {
  constexpr size_t kCursorReach = 64;
  if (cursor_valid_ && index >= cursor_index_ && index - cursor_index_ <= kCursorReach) {
    // Walk forward from the cursor over the visible characters between.
    size_t remaining = index - cursor_index_;
    Pos pos = cursor_pos_;
    for (;;) {
      const auto& block = blocks_[block_order_[pos.ordinal]];
      for (; pos.offset < block.size(); ++pos.offset) {
        if (block[pos.offset] & kDeletedBit) continue;
        if (remaining == 0) {
          cursor_index_ = index;
          cursor_pos_ = pos;
          return pos;
        }
        --remaining;
      }
      if (pos.ordinal + 1 >= block_order_.size()) break;
      ++pos.ordinal;
      pos.offset = 0;
    }
  } else if (cursor_valid_ && index < cursor_index_ && cursor_index_ - index <= kCursorReach) {
    // Walk backward from the cursor.
    size_t remaining = cursor_index_ - index;
    Pos pos = cursor_pos_;
    for (;;) {
      const auto& block = blocks_[block_order_[pos.ordinal]];
      while (pos.offset > 0) {
        --pos.offset;
        if (block[pos.offset] & kDeletedBit) continue;
        if (--remaining == 0) {
          cursor_index_ = index;
          cursor_pos_ = pos;
          return pos;
        }
      }
      if (pos.ordinal == 0) break;
      --pos.ordinal;
      pos.offset = blocks_[block_order_[pos.ordinal]].size();
    }
  }
  // Descend the Fenwick tree to the block that holds the character.
  size_t n = fenwick_.size();
  size_t ordinal = 0;  // number of whole blocks skipped
  size_t remaining = index;
  size_t step = 1;
  while (step * 2 <= n) step *= 2;
  for (; step > 0; step /= 2) {
    size_t next = ordinal + step;
    if (next <= n && fenwick_[next - 1] <= remaining) {
      ordinal = next;
      remaining -= fenwick_[next - 1];
    }
  }
  const auto& block = blocks_[block_order_[ordinal]];
  for (size_t offset = 0; offset < block.size(); ++offset) {
    if (!(block[offset] & kDeletedBit)) {
      if (remaining == 0) {
        cursor_valid_ = true;
        cursor_index_ = index;
        cursor_pos_ = {ordinal, offset};
        return {ordinal, offset};
      }
      --remaining;
    }
  }
  return {ordinal, block.size()};  // unreachable while the counts are right
}

TextCrdt::Pos TextCrdt::position_of(uint32_t elem) const {
  uint32_t block_id = elems_[elem].block;
  const auto& block = blocks_[block_id];
  auto it = std::find_if(block.begin(), block.end(), [&](uint32_t item) { return (item & kIndexMask) == elem; });
  return {block_ordinal_[block_id], static_cast<size_t>(it - block.begin())};
}

void TextCrdt::insert_into_sequence(Pos pos, uint32_t elem) {
  cursor_valid_ = false;
  uint32_t block_id = block_order_[pos.ordinal];
  auto& block = blocks_[block_id];
  block.insert(block.begin() + static_cast<ptrdiff_t>(pos.offset), elem | (elems_[elem].has_deleted ? kDeletedBit : 0));
  elems_[elem].block = block_id;
  elems_[elem].in_seq = true;
  if (!elems_[elem].has_deleted) set_visible_delta(block_id, +1);
  if (block.size() <= kBlockMax) return;

  // Split the block: the upper half moves to a new block right after it.
  uint32_t new_id = static_cast<uint32_t>(blocks_.size());
  std::vector<uint32_t> upper(blocks_[block_id].begin() + kBlockMax / 2, blocks_[block_id].end());
  blocks_[block_id].resize(kBlockMax / 2);
  uint32_t moved_visible = 0;
  for (uint32_t item : upper) {
    elems_[item & kIndexMask].block = new_id;
    if (!(item & kDeletedBit)) ++moved_visible;
  }
  blocks_.push_back(std::move(upper));
  block_visible_[block_id] -= moved_visible;
  block_visible_.push_back(moved_visible);
  block_order_.insert(block_order_.begin() + static_cast<ptrdiff_t>(pos.ordinal) + 1, new_id);
  block_ordinal_.push_back(0);
  for (size_t i = pos.ordinal + 1; i < block_order_.size(); ++i) block_ordinal_[block_order_[i]] = static_cast<uint32_t>(i);
  rebuild_fenwick();
}

template <class F>
void TextCrdt::for_each_in_order(F&& f) const {
  for (uint32_t block_id : block_order_)
    for (uint32_t item : blocks_[block_id]) f(elems_[item & kIndexMask]);
}

std::optional<OpId> TextCrdt::visible_id_at(size_t index) const {
  if (index >= visible_length()) return std::nullopt;
  Pos pos = find_visible(index);
  return elems_[blocks_[block_order_[pos.ordinal]][pos.offset] & kIndexMask].id;
}

// ---------------------------------------------------------------------------
// Local edits

void TextCrdt::insert_codepoints_at(size_t index, const std::u32string& chars) {
  if (chars.empty()) return;
  index = std::min(index, visible_length());
  // A fresh id is above every id the replica holds, so the new character is
  // the first child of its origin and lands directly behind it.
  Pos pos{0, 0};
  std::optional<OpId> origin;
  if (index > 0) {
    pos = find_visible(index - 1);
    origin = elems_[blocks_[block_order_[pos.ordinal]][pos.offset] & kIndexMask].id;
    ++pos.offset;
  }
  for (char32_t ch : chars) {
    auto id = fresh_id();
    if (!id) return;
    if (elems_.size() >= kIndexMask) tavrin::fatal_stop("text CRDT holds more elements than it can index");
    uint32_t e = static_cast<uint32_t>(elems_.size());
    Elem elem;
    elem.id = *id;
    elem.ch = ch;
    if (origin) {
      elem.has_origin = true;
      elem.origin = *origin;
    }
    elems_.push_back(elem);
    index_.insert(*id, e, elems_.size());
    insert_into_sequence(pos, e);
    // The next character goes right behind this one (found again when the
    // insert split the block).
    if (elems_[e].block != block_order_[pos.ordinal]) pos = position_of(e);
    ++pos.offset;
    origin = *id;
  }
  // The last inserted character sits just before `pos`.
  cursor_valid_ = true;
  cursor_index_ = index + chars.size() - 1;
  cursor_pos_ = {pos.ordinal, pos.offset - 1};
}

void text_crdt_insert_str(TextCrdt& crdt, std::string_view text) {
  crdt.insert_codepoints_at(0, decode_utf8(text));
}

void text_crdt_insert_at(TextCrdt& crdt, size_t index, std::string_view text) {
  crdt.insert_codepoints_at(index, decode_utf8(text));
}

void text_crdt_insert_char(TextCrdt& crdt, size_t index, char32_t ch) {
  crdt.insert_codepoints_at(index, std::u32string(1, ch));
}

TextCrdt text_crdt_from_text(uint64_t peer, std::string_view text) {
  TextCrdt crdt(peer);
  text_crdt_insert_str(crdt, text);
  return crdt;
}

void text_crdt_delete_range(TextCrdt& crdt, size_t start, size_t count) {
  size_t length = crdt.visible_length();
  if (start >= length || count == 0) return;
  size_t end = count > length - start ? length : start + count;
  size_t remaining = end - start;
  TextCrdt::Pos pos = crdt.find_visible(start);
  crdt.cursor_valid_ = false;
  // Walk forward in text order, marking visible characters.
  while (remaining > 0 && pos.ordinal < crdt.block_order_.size()) {
    uint32_t block_id = crdt.block_order_[pos.ordinal];
    auto& block = crdt.blocks_[block_id];
    for (; pos.offset < block.size(); ++pos.offset) {
      if (block[pos.offset] & kDeletedBit) continue;
      auto& elem = crdt.elems_[block[pos.offset]];
      auto id = crdt.fresh_id();
      if (!id) return;
      block[pos.offset] |= kDeletedBit;
      elem.has_deleted = true;
      elem.deleted = *id;
      crdt.set_visible_delta(block_id, -1);
      if (--remaining == 0) {
        ++pos.offset;
        break;
      }
    }
    if (remaining == 0) break;
    ++pos.ordinal;
    pos.offset = 0;
  }
  // The next visible character at or after `pos` now has index `start`, and
  // the one before `pos` index start - 1: the cursor may rest between them.
  if (remaining == 0) {
    crdt.cursor_valid_ = true;
    crdt.cursor_index_ = start;
    crdt.cursor_pos_ = pos;
  }
}

// ---------------------------------------------------------------------------
// Reading

std::vector<OpId> text_crdt_visible_order(const TextCrdt& crdt) {
  std::vector<OpId> out;
  out.reserve(crdt.visible_length());
  crdt.for_each_in_order([&](const TextCrdt::Elem& e) {
    if (!e.has_deleted) out.push_back(e.id);
  });
  return out;
}

std::string text_crdt_to_string(const TextCrdt& crdt) {
  std::string out;
  out.reserve(crdt.visible_length());
  crdt.for_each_in_order([&](const TextCrdt::Elem& e) {
    if (!e.has_deleted) append_utf8(out, e.ch);
  });
  return out;
}

VersionVector text_crdt_version_vector(const TextCrdt& crdt) {
  VersionVector vv;
  auto raise = [&](const OpId& id) {
    auto& entry = vv[id.peer];
    entry = std::max(entry, id.counter);
  };
  for (const auto& e : crdt.elems_) {
    raise(e.id);
    if (e.has_deleted) raise(e.deleted);
  }
  return vv;
}

std::vector<TextOp> text_crdt_ops_since(const TextCrdt& crdt, const VersionVector& since) {
  auto seen = [&](const OpId& id) {
    auto it = since.find(id.peer);
    return id.counter <= (it == since.end() ? 0 : it->second);
  };
  std::vector<TextOp> out;
  for (const auto& e : crdt.elems_) {
    if (!seen(e.id) || (e.has_deleted && !seen(e.deleted))) {
      TextElement element = TextCrdt::to_element(e);
      out.push_back(TextOp{e.id, element.ch, element.origin, element.deleted});
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Remote operations

// Puts an element whose origin is in the sequence (or which has none) at its
// place: among its origin's children, which stand in descending id order,
// directly before the first one that is smaller. Every element of a larger
// sibling's subtree is larger still, and the first element after the
// origin's subtree is smaller than the origin, so skipping larger elements
// from the origin on finds the place.
void TextCrdt::place(uint32_t elem) {
  const OpId id = elems_[elem].id;
  Pos pos{0, 0};
  if (elems_[elem].has_origin) {
    pos = position_of(index_.find(elems_[elem].origin));
    ++pos.offset;
  }
  for (;;) {
    const auto& block = blocks_[block_order_[pos.ordinal]];
    while (pos.offset < block.size() && elems_[block[pos.offset] & kIndexMask].id > id) ++pos.offset;
    if (pos.offset < block.size() || pos.ordinal + 1 == block_order_.size()) break;
    ++pos.ordinal;
    pos.offset = 0;
  }
  insert_into_sequence(pos, elem);
}

void TextCrdt::integrate(const TextOp& op) {
  cursor_valid_ = false;
  counter_ = std::max(counter_, op.id.counter);
  if (op.deleted) counter_ = std::max(counter_, op.deleted->counter);

  uint32_t found = index_.find(op.id);
  if (found != OpIdIndex::kNone) {
    Elem& elem = elems_[found];
    if (!op.deleted) return;
    if (elem.has_deleted) {
      elem.deleted = std::min(elem.deleted, *op.deleted);
      return;
    }
    elem.has_deleted = true;
    elem.deleted = *op.deleted;
    if (elem.in_seq) {
      Pos pos = position_of(found);
      blocks_[block_order_[pos.ordinal]][pos.offset] |= kDeletedBit;
      set_visible_delta(elem.block, -1);
    }
    return;
  }

  if (elems_.size() >= kIndexMask) tavrin::fatal_stop("text CRDT holds more elements than it can index");
  uint32_t e = static_cast<uint32_t>(elems_.size());
  Elem elem;
  elem.id = op.id;
  elem.ch = op.ch;
  if (op.origin) {
    elem.has_origin = true;
    elem.origin = *op.origin;
  }
  if (op.deleted) {
    elem.has_deleted = true;
    elem.deleted = *op.deleted;
  }
  elems_.push_back(elem);
  index_.insert(op.id, e, elems_.size());
  if (op.origin && !(*op.origin < op.id)) irregular_ = true;
  if (irregular_) return;  // the caller rebuilds the order after the batch

  bool reachable = !op.origin;
  if (op.origin) {
    uint32_t origin = index_.find(*op.origin);
    reachable = origin != OpIdIndex::kNone && elems_[origin].in_seq;
  }
  if (!reachable) {
    waiting_[*op.origin].push_back(e);
    return;
  }
  // Place it, then everything that was waiting for it, transitively.
  std::vector<uint32_t> work{e};
  while (!work.empty()) {
    uint32_t next = work.back();
    work.pop_back();
    place(next);
    auto waiting = waiting_.find(elems_[next].id);
    if (waiting != waiting_.end()) {
      work.insert(work.end(), waiting->second.begin(), waiting->second.end());
      waiting_.erase(waiting);
    }
  }
}

// Rebuilds the order from the origin tree: children of each element in
// descending id order, walked depth first; elements whose origin chain does
// not reach the start stay out of the sequence.
void TextCrdt::rebuild_sequence() {
  cursor_valid_ = false;
  std::unordered_map<OpId, std::vector<uint32_t>, OpIdHash> children;
  std::vector<uint32_t> roots;
  for (uint32_t e = 0; e < elems_.size(); ++e) {
    elems_[e].in_seq = false;
    if (elems_[e].has_origin) {
      children[elems_[e].origin].push_back(e);
    } else {
      roots.push_back(e);
    }
  }
  auto descending = [&](uint32_t a, uint32_t b) { return elems_[a].id > elems_[b].id; };
  std::sort(roots.begin(), roots.end(), descending);
  for (auto& [origin, list] : children) std::sort(list.begin(), list.end(), descending);

  std::vector<uint32_t> order;
  std::vector<uint32_t> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    uint32_t e = stack.back();
    stack.pop_back();
    if (elems_[e].in_seq) continue;  // a cycle cannot be reached from the start, but be safe
    elems_[e].in_seq = true;
    order.push_back(e);
    auto it = children.find(elems_[e].id);
    if (it != children.end()) stack.insert(stack.end(), it->second.rbegin(), it->second.rend());
  }

  blocks_.clear();
  block_visible_.clear();
  block_order_.clear();
  block_ordinal_.clear();
  waiting_.clear();
  visible_ = 0;
  for (size_t start = 0; start < order.size() || blocks_.empty(); start += kBlockMax / 2) {
    uint32_t id = static_cast<uint32_t>(blocks_.size());
    size_t end = std::min(order.size(), start + kBlockMax / 2);
    blocks_.emplace_back();
    uint32_t visible = 0;
    for (size_t i = start; i < end; ++i) {
      uint32_t e = order[i];
      elems_[e].block = id;
      blocks_.back().push_back(e | (elems_[e].has_deleted ? kDeletedBit : 0));
      if (!elems_[e].has_deleted) ++visible;
    }
    block_visible_.push_back(visible);
    visible_ += visible;
    block_order_.push_back(id);
    block_ordinal_.push_back(id);
    if (end >= order.size()) break;
  }
  rebuild_fenwick();
}

void text_crdt_apply_ops(TextCrdt& crdt, const std::vector<TextOp>& ops) {
  bool was_irregular = crdt.irregular_;
  for (const auto& op : ops) crdt.integrate(op);
  if (crdt.irregular_ && (!was_irregular || !ops.empty())) crdt.rebuild_sequence();
}

void text_crdt_merge_elements(TextCrdt& crdt, const TextCrdt& other) {
  bool was_irregular = crdt.irregular_;
  for (const auto& e : other.elems_) {
    TextElement element = TextCrdt::to_element(e);
    crdt.integrate(TextOp{e.id, element.ch, element.origin, element.deleted});
  }
  if (crdt.irregular_ && (!was_irregular || !other.elems_.empty())) crdt.rebuild_sequence();
}

}  // namespace quenlet
