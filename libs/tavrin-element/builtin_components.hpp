#pragma once
// The component names the system itself uses.

#include <span>
#include <string_view>

namespace tavrin::element {

struct BuiltinComponentSpec {
  std::string_view name;
  std::span<const std::string_view> aliases;
  bool accepts_id_suffix = false;
};

// The entry whose name or alias equals `name` (byte for byte), or nullptr.
const BuiltinComponentSpec* builtin_component_spec(std::string_view name);

// True for the components that hold tracked-work items: "backlog" (and its
// alias "pending"), "review" and "icebox".
bool is_tracked_list_name(std::string_view name);

// All entries, in table order.
std::span<const BuiltinComponentSpec> builtin_component_specs();

}  // namespace tavrin::element
