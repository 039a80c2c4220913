#pragma once
// TextCrdt: a replicated growable array of characters. Every character ever
// inserted is an element with a globally unique id; it records the element it
// was inserted directly after (its origin); elements with the same origin are
// ordered newest first; deletion only marks an element, and marks stay.
//
// The document order is the depth-first walk of the origin tree, children in
// descending id order. The replica keeps that order incrementally in a
// sequence of blocks with a Fenwick tree of visible counts over them, so a
// positional edit or a remote operation costs O(log n + block size) instead of
// a walk of the whole history.
//
// A replica is a plain value: no I/O, no locks; copies are independent.

#include <algorithm>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tavrin-base/utf8.hpp"

namespace quenlet {

// Id of an operation and of the character an insert creates. Ordered by
// counter, then peer.
struct OpId {
  uint64_t counter = 0;
  uint64_t peer = 0;
  friend auto operator<=>(const OpId&, const OpId&) = default;
};

struct OpIdHash {
  size_t operator()(const OpId& id) const noexcept {
    // Fixed, unseeded mix so behaviour is the same on every run.
    return static_cast<size_t>(mix(id.counter ^ mix(id.peer + 0x9E3779B97F4A7C15ull)));
  }
  static uint64_t mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

struct TextElement {
  char32_t ch = 0;
  std::optional<OpId> origin;   // none: inserted at the start of the text
  std::optional<OpId> deleted;  // none: visible
  friend bool operator==(const TextElement&, const TextElement&) = default;
};

// One element with its id: a new insert, a deletion of a known character, or
// one character of a full-state copy.
struct TextOp {
  OpId id;
  char32_t ch = 0;
  std::optional<OpId> origin;
  std::optional<OpId> deleted;
  friend bool operator==(const TextOp&, const TextOp&) = default;
};

// Map from OpId to an element index. Counters of one peer are dense in
// practice (a Lamport clock advances by one per operation), so each peer gets
// an array indexed by counter: appending and looking up cost one array access
// with good locality. A counter far above what the replica's size explains
// (only possible from a misbehaving peer) goes to a hash map instead, so
// memory stays proportional to the elements held.
class OpIdIndex {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  uint32_t find(const OpId& id) const {
    size_t slot = peer_slot(id.peer);
    if (slot != kNoSlot) {
      const auto& dense = peers_[slot].dense;
      if (id.counter < dense.size() && dense[id.counter] != kNone) return dense[id.counter];
    }
    if (sparse_.empty()) return kNone;
    auto it = sparse_.find(id);
    return it == sparse_.end() ? kNone : it->second;
  }

  // The id must not be present yet; `size` is the number of ids held.
  void insert(const OpId& id, uint32_t value, size_t size) {
    uint64_t limit = 8 * static_cast<uint64_t>(size) + 65536;
    if (id.counter >= limit) {
      sparse_.emplace(id, value);
      return;
    }
    size_t slot = peer_slot(id.peer);
    if (slot == kNoSlot) {
      slot = peers_.size();
      peers_.push_back(PeerIds{id.peer, {}});
      peer_index_.emplace(id.peer, slot);
      last_peer_ = id.peer;
      last_slot_ = slot;
    }
    auto& dense = peers_[slot].dense;
    if (id.counter >= dense.size()) {
      uint64_t grown = std::max<uint64_t>(id.counter + 1, dense.size() * 2);
      dense.resize(static_cast<size_t>(std::min<uint64_t>(grown, limit)), kNone);
    }
    dense[id.counter] = value;
  }

 private:
  static constexpr size_t kNoSlot = static_cast<size_t>(-1);
  struct PeerIds {
    uint64_t peer = 0;
    std::vector<uint32_t> dense;
  };
  size_t peer_slot(uint64_t peer) const {
    if (last_slot_ != kNoSlot && last_peer_ == peer) return last_slot_;
    auto it = peer_index_.find(peer);
    if (it == peer_index_.end()) return kNoSlot;
    last_peer_ = peer;
    last_slot_ = it->second;
    return it->second;
  }

  std::vector<PeerIds> peers_;
  std::unordered_map<uint64_t, size_t> peer_index_;
  std::unordered_map<OpId, uint32_t, OpIdHash> sparse_;
  // The peer looked up last: edits come in runs from one peer.
  mutable uint64_t last_peer_ = 0;
  mutable size_t last_slot_ = kNoSlot;
};

// Highest counter seen per peer; a missing peer counts as 0.
using VersionVector = std::map<uint64_t, uint64_t>;

class TextCrdt {
 public:
  explicit TextCrdt(uint64_t peer = 0);

  uint64_t peer() const { return peer_; }
  // Callers may give a copy another peer id before editing it.
  void set_peer(uint64_t peer) { peer_ = peer; }
  uint64_t counter() const { return counter_; }

  size_t element_count() const { return elems_.size(); }
  size_t visible_length() const;
  std::optional<TextElement> element(OpId id) const;
  // Visits every (id, element) pair; the order is unspecified.
  template <class F>
  void for_each_element(F&& f) const {
    for (const auto& e : elems_) f(e.id, to_element(e));
  }
  // The id of the visible character at `index`, if there is one.
  std::optional<OpId> visible_id_at(size_t index) const;

  friend bool operator==(const TextCrdt& a, const TextCrdt& b);

 private:
  friend void text_crdt_insert_str(TextCrdt& crdt, std::string_view text);
  friend void text_crdt_insert_at(TextCrdt& crdt, size_t index, std::string_view text);
  friend void text_crdt_insert_char(TextCrdt& crdt, size_t index, char32_t ch);
  friend void text_crdt_delete_range(TextCrdt& crdt, size_t start, size_t count);
  friend std::vector<OpId> text_crdt_visible_order(const TextCrdt& crdt);
  friend std::string text_crdt_to_string(const TextCrdt& crdt);
  friend VersionVector text_crdt_version_vector(const TextCrdt& crdt);
  friend std::vector<TextOp> text_crdt_ops_since(const TextCrdt& crdt, const VersionVector& since);
  friend void text_crdt_apply_ops(TextCrdt& crdt, const std::vector<TextOp>& ops);
  friend void text_crdt_merge_elements(TextCrdt& crdt, const TextCrdt& other);

  struct Elem {
    OpId id;
    OpId origin;
    OpId deleted;
    char32_t ch = 0;
    bool has_origin = false;
    bool has_deleted = false;
    bool in_seq = false;  // reached from the start of the text
    uint32_t block = 0;
  };
  struct Pos {
    size_t ordinal = 0;  // block ordinal
    size_t offset = 0;   // within the block
  };

  static TextElement to_element(const Elem& e);
  std::optional<OpId> fresh_id();
  void insert_codepoints_at(size_t index, const std::u32string& chars);
  void integrate(const TextOp& op);
  void place(uint32_t elem);
  void insert_into_sequence(Pos pos, uint32_t elem);
  void set_visible_delta(uint32_t block, int delta);
  Pos find_visible(size_t index) const;
  Pos position_of(uint32_t elem) const;
  void rebuild_fenwick();
  void rebuild_sequence();
  template <class F>
  void for_each_in_order(F&& f) const;

  uint64_t peer_ = 0;
  uint64_t counter_ = 0;
  std::vector<Elem> elems_;
  OpIdIndex index_;
  size_t visible_ = 0;  // visible characters in the sequence
  // Elements whose origin is not (yet) in the sequence, by origin.
  std::unordered_map<OpId, std::vector<uint32_t>, OpIdHash> waiting_;
  // Set once an element arrives whose id is not above its origin's: such
  // input never comes from this algorithm, and for it the order is rebuilt
  // from the origin tree after each batch instead of kept incrementally.
  bool irregular_ = false;

  std::vector<std::vector<uint32_t>> blocks_;  // by block id
  std::vector<uint32_t> block_visible_;        // by block id
  std::vector<uint32_t> block_order_;          // ordinal -> block id
  std::vector<uint32_t> block_ordinal_;        // block id -> ordinal
  std::vector<uint32_t> fenwick_;              // visible counts by ordinal
  // The last position found for a visible index: edits cluster, so the next
  // lookup usually walks a few items from here instead of descending again.
  // The first visible character at or after cursor_pos_ has index
  // cursor_index_, and the last one before it cursor_index_ - 1. Cleared by
  // every change to the sequence that does not set it.
  mutable bool cursor_valid_ = false;
  mutable size_t cursor_index_ = 0;
  mutable Pos cursor_pos_;
};

TextCrdt text_crdt_from_text(uint64_t peer, std::string_view text);
// Inserts the text at the very start of the document.
void text_crdt_insert_str(TextCrdt& crdt, std::string_view text);
// Inserts the text so that its first character lands at `index` (clipped to
// the visible length).
void text_crdt_insert_at(TextCrdt& crdt, size_t index, std::string_view text);
void text_crdt_insert_char(TextCrdt& crdt, size_t index, char32_t ch);
// Deletes up to `count` visible characters from `start` on.
void text_crdt_delete_range(TextCrdt& crdt, size_t start, size_t count);
std::vector<OpId> text_crdt_visible_order(const TextCrdt& crdt);
std::string text_crdt_to_string(const TextCrdt& crdt);
VersionVector text_crdt_version_vector(const TextCrdt& crdt);
// What a replica with the version vector `since` lacks; order unspecified.
std::vector<TextOp> text_crdt_ops_since(const TextCrdt& crdt, const VersionVector& since);
// Integrates remote operations: idempotent and commutative.
void text_crdt_apply_ops(TextCrdt& crdt, const std::vector<TextOp>& ops);
// The batch merge of received operations; the same integration.
inline void text_crdt_merge_ops(TextCrdt& crdt, const std::vector<TextOp>& ops) { text_crdt_apply_ops(crdt, ops); }
// Integrates every element of another replica.
void text_crdt_merge_elements(TextCrdt& crdt, const TextCrdt& other);

using ::tavrin::append_utf8;
using ::tavrin::decode_utf8;

}  // namespace quenlet
