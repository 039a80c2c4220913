#pragma once
// Small containers of node ids used by both contexts: a vector that keeps
// its first N ids inside the record, and the two-form id set and subscriber
// map (plain vectors while small, hash containers once they grow past 128).

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "quenlet/value.hpp"

namespace quenlet {

template <std::size_t N>
class SmallIdVec {
 public:
  SmallIdVec() = default;
  SmallIdVec(const SmallIdVec& other) { assign(other.begin(), other.end()); }
  SmallIdVec& operator=(const SmallIdVec& other) {
    if (this != &other) {
      clear();
      assign(other.begin(), other.end());
    }
    return *this;
  }
  SmallIdVec(SmallIdVec&& other) noexcept { take(std::move(other)); }
  SmallIdVec& operator=(SmallIdVec&& other) noexcept {
    if (this != &other) take(std::move(other));
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const NodeId* begin() const { return data(); }
  const NodeId* end() const { return data() + size_; }
  NodeId* begin() { return data(); }
  NodeId* end() { return data() + size_; }
  NodeId operator[](std::size_t i) const { return data()[i]; }
  NodeId& operator[](std::size_t i) { return data()[i]; }
  NodeId back() const { return data()[size_ - 1]; }
  bool on_heap() const { return heap_; }

  void push_back(NodeId id) {
    if (!heap_ && size_ == N) {
      spill_.assign(inline_, inline_ + N);
      heap_ = true;
    }
    if (heap_) {
      spill_.push_back(id);
    } else {
      inline_[size_] = id;
    }
    ++size_;
  }
  void pop_back() {
    --size_;
    if (heap_) spill_.pop_back();
  }
  void clear() {
    size_ = 0;
    spill_.clear();
    heap_ = false;
  }
  bool contains(NodeId id) const {
    for (NodeId x : *this)
      if (x == id) return true;
    return false;
  }

 private:
  const NodeId* data() const { return heap_ ? spill_.data() : inline_; }
  NodeId* data() { return heap_ ? spill_.data() : inline_; }
  template <class It>
  void assign(It first, It last) {
    for (; first != last; ++first) push_back(*first);
  }
  void take(SmallIdVec&& other) {
    clear();
    if (other.heap_) {
      spill_ = std::move(other.spill_);
      heap_ = true;
      size_ = other.size_;
    } else {
      for (std::size_t i = 0; i < other.size_; ++i) inline_[i] = other.inline_[i];
      size_ = other.size_;
    }
    other.clear();
  }

  NodeId inline_[N] = {};
  std::vector<NodeId> spill_;
  std::size_t size_ = 0;
  bool heap_ = false;
};

inline constexpr std::size_t kIdSetVectorLimit = 128;

// Set of node ids: insertion-ordered vector up to 128 ids, hash set from the
// 129th on (and never back).
class IdSet {
 public:
  bool insert(NodeId id);
  bool erase(NodeId id);
  bool contains(NodeId id) const;
  std::size_t size() const { return hash_ ? hash_->size() : vec_.size(); }
  bool empty() const { return size() == 0; }
  bool is_hashed() const { return hash_ != nullptr; }
  void clear() {
    vec_.clear();
    hash_.reset();
  }
  // Calls f(id) for every member: insertion order in the vector form.
  template <class F>
  void for_each(F&& f) const {
    if (hash_) {
      for (NodeId id : *hash_) f(id);
    } else {
      for (NodeId id : vec_) f(id);
    }
  }
  std::vector<NodeId> to_vector() const;

 private:
  std::vector<NodeId> vec_;
  std::unique_ptr<std::unordered_set<NodeId, NodeIdHash>> hash_;
};

// Node id -> flag (true when the subscriber is an effect); same two forms.
class SubscriberMap {
 public:
  void set(NodeId id, bool is_effect);
  bool erase(NodeId id);
  // 0: absent, 1: present as a slot, 2: present as an effect.
  int lookup(NodeId id) const;
  std::size_t size() const { return hash_ ? hash_->size() : vec_.size(); }
  bool is_hashed() const { return hash_ != nullptr; }

 private:
  std::vector<std::pair<NodeId, bool>> vec_;
  std::unique_ptr<std::unordered_map<NodeId, bool, NodeIdHash>> hash_;
};

}  // namespace quenlet
