#include "quenlet/small_ids.hpp"

namespace quenlet {

bool IdSet::insert(NodeId id) {
  if (hash_) return hash_->insert(id).second;
  for (NodeId x : vec_)
    if (x == id) return false;
  vec_.push_back(id);
  if (vec_.size() > kIdSetVectorLimit) {
    hash_ = std::make_unique<std::unordered_set<NodeId, NodeIdHash>>(vec_.size() * 2);
    for (NodeId x : vec_) hash_->insert(x);
    vec_.clear();
    vec_.shrink_to_fit();
  }
  return true;
}

bool IdSet::erase(NodeId id) {
  if (hash_) return hash_->erase(id) > 0;
  for (std::size_t i = 0; i < vec_.size(); ++i) {
    if (vec_[i] == id) {
      vec_[i] = vec_.back();
      vec_.pop_back();
      return true;
    }
  }
  return false;
}

bool IdSet::contains(NodeId id) const {
  if (hash_) return hash_->count(id) > 0;
  for (NodeId x : vec_)
    if (x == id) return true;
  return false;
}

std::vector<NodeId> IdSet::to_vector() const {
  std::vector<NodeId> out;
  out.reserve(size());
  for_each([&](NodeId id) { out.push_back(id); });
  return out;
}

void SubscriberMap::set(NodeId id, bool is_effect) {
  if (hash_) {
    (*hash_)[id] = is_effect;
    return;
  }
  for (auto& entry : vec_) {
    if (entry.first == id) {
      entry.second = is_effect;
      return;
    }
  }
  const bool convert = vec_.size() >= kIdSetVectorLimit;
  vec_.emplace_back(id, is_effect);
  if (convert) {
    hash_ = std::make_unique<std::unordered_map<NodeId, bool, NodeIdHash>>(vec_.size() * 2);
    for (const auto& entry : vec_) hash_->emplace(entry.first, entry.second);
    vec_.clear();
    vec_.shrink_to_fit();
  }
}

bool SubscriberMap::erase(NodeId id) {
  if (hash_) return hash_->erase(id) > 0;
  for (std::size_t i = 0; i < vec_.size(); ++i) {
    if (vec_[i].first == id) {
      vec_[i] = vec_.back();
      vec_.pop_back();
      return true;
    }
  }
  return false;
}

int SubscriberMap::lookup(NodeId id) const {
  if (hash_) {
    auto it = hash_->find(id);
    return it == hash_->end() ? 0 : (it->second ? 2 : 1);
  }
  for (const auto& entry : vec_)
    if (entry.first == id) return entry.second ? 2 : 1;
  return 0;
}

}  // namespace quenlet
