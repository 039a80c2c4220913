#include "tavrin-document/editor_patch_check.hpp"

#include <algorithm>

#include "tavrin-document/transient_markers.hpp"
#include "tavrin-document/write_normalization.hpp"

namespace tavrin::document {
namespace {

// A string member that may be absent or null; false when it has another type.
bool read_optional_string(const nlohmann::json& object, const char* key, std::optional<std::string>& out) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool read_required_string(const nlohmann::json& object, const char* key, std::string& out) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

}  // namespace

std::optional<NodePatch> read_node_patch(const nlohmann::json& element) {
  if (!element.is_object() || element.empty()) return std::nullopt;
  NodePatch patch;
  std::string op;
  if (!read_required_string(element, "op", op)) return std::nullopt;
  static constexpr std::pair<std::string_view, NodePatchOp> kOps[] = {
      {"insert", NodePatchOp::Insert}, {"remove", NodePatchOp::Remove}, {"replace", NodePatchOp::Replace},
      {"move", NodePatchOp::Move},     {"strike", NodePatchOp::Strike}, {"unstrike", NodePatchOp::Unstrike},
  };
  auto known = std::find_if(std::begin(kOps), std::end(kOps), [&](const auto& p) { return p.first == op; });
  if (known == std::end(kOps)) return std::nullopt;
  patch.op = known->second;
  if (auto order = element.find("order"); order != element.end()) {
    if (!order->is_array()) return std::nullopt;
    for (const auto& item : *order) {
      if (!item.is_string()) return std::nullopt;
      patch.order.push_back(item.get<std::string>());
    }
  }
  if (!read_required_string(element, "component", patch.component)) return std::nullopt;
  if (!read_required_string(element, "node_key", patch.node_key)) return std::nullopt;
  if (!read_optional_string(element, "content", patch.content)) return std::nullopt;
  if (!read_optional_string(element, "before", patch.before)) return std::nullopt;
  if (!read_optional_string(element, "after", patch.after)) return std::nullopt;
  return patch;
}

bool editor_text_matches_patch_plan(std::string_view editor_text, std::string_view target_text,
                                    const nlohmann::json& message, const DocumentServices& services,
                                    const NodePatchApplier& apply_node_patches) {
  if (strip_transient_markers(editor_text, services) == strip_transient_markers(target_text, services)) return false;

  std::vector<NodePatch> patches;
  if (message.is_object() && message.contains("node_patches")) {
    const auto& list = message["node_patches"];
    if (!list.is_array()) return false;
    for (const auto& element : list) {
      auto patch = read_node_patch(element);
      if (!patch) return false;
      patches.push_back(std::move(*patch));
    }
  }
  if (!patches.empty()) {
    auto applied = apply_node_patches(editor_text, patches);
    if (!applied || *applied != editor_text) return false;
  }

  std::vector<std::string> in_play{"exchange"};
  if (message.is_object() && message.contains("patches")) {
    const auto& list = message["patches"];
    if (!list.is_array()) return false;
    for (const auto& element : list) {
      if (!element.is_object() || element.empty()) return false;
      auto it = element.find("component");
      if (it == element.end()) it = element.find("name");
      if (it == element.end() || !it->is_string()) return false;
      std::string name = it->get<std::string>();
      if (std::find(in_play.begin(), in_play.end(), name) == in_play.end()) in_play.push_back(std::move(name));
    }
  }

  auto e = strip_component_contents_except(editor_text, in_play, services);
  auto t = strip_component_contents_except(target_text, in_play, services);
  if (!e || !t) return false;
  return strip_transient_markers(*e, services) == strip_transient_markers(*t, services);
}

bool differs_only_in_non_exchange_components(std::string_view a, std::string_view b, const DocumentServices& services) {
  auto a_kept = strip_component_contents_except(a, {"exchange"}, services);
  auto b_kept = strip_component_contents_except(b, {"exchange"}, services);
  if (!a_kept || !b_kept) return false;
  if (strip_transient_markers(*a_kept, services) != strip_transient_markers(*b_kept, services)) return false;
  return strip_transient_markers(a, services) != strip_transient_markers(b, services);
}

}  // namespace tavrin::document
