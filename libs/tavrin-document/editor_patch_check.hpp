#pragma once
// Whether an editor's buffer, read back after a write was delivered as a
// patch message, is an acceptable result of that message even though it is
// not the target text: it already carries every node patch, and it agrees
// with the target in the exchange, in every component the message patched as
// a whole, and outside components.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tavrin-document/component_span.hpp"

namespace tavrin::document {

enum class NodePatchOp { Insert, Remove, Replace, Move, Strike, Unstrike };

// One element of a patch message's "node_patches", as read here.
struct NodePatch {
  NodePatchOp op = NodePatchOp::Insert;
  std::vector<std::string> order;
  std::string component;
  std::string node_key;
  std::optional<std::string> content;
  std::optional<std::string> before;
  std::optional<std::string> after;

  friend bool operator==(const NodePatch&, const NodePatch&) = default;
};

// Reads one "node_patches" element; none when it is not a non-empty object,
// lacks "op", "component" or "node_key", has an unknown op, or a member of
// another JSON type than allowed.
std::optional<NodePatch> read_node_patch(const nlohmann::json& element);

// The Markdown layer's `apply_node_patches`: the text with the patches
// applied in order, or an error.
using NodePatchApplier = std::function<Result<std::string>(std::string_view text, const std::vector<NodePatch>& patches)>;

// False when the authority texts of editor and target are equal (nothing to
// explain), when the message is malformed, when applying its node patches to
// the editor text changes it, or when the texts differ in a component in play
// ("exchange" and every component of "patches") or outside components.
bool editor_text_matches_patch_plan(std::string_view editor_text, std::string_view target_text,
                                    const nlohmann::json& message, const DocumentServices& services,
                                    const NodePatchApplier& apply_node_patches);

// True when the authority texts differ, but only inside components other
// than the exchange.
bool differs_only_in_non_exchange_components(std::string_view a, std::string_view b, const DocumentServices& services);

}  // namespace tavrin::document
