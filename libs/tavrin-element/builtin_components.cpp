#include "tavrin-element/builtin_components.hpp"

namespace tavrin::element {

namespace {

constexpr std::string_view kBacklogAliases[] = {"pending"};

constexpr BuiltinComponentSpec kBuiltins[] = {
    {"exchange", {}, false}, {"boundary", {}, true}, {"queue", {}, false},
    {"backlog", kBacklogAliases, false}, {"review", {}, false}, {"icebox", {}, false},
    {"done", {}, false}, {"status", {}, false}, {"signals", {}, false},
    {"notes", {}, false},
};

}  // namespace

const BuiltinComponentSpec* builtin_component_spec(std::string_view name) {
  for (const auto& spec : kBuiltins) {
    if (spec.name == name) return &spec;
    for (auto alias : spec.aliases) {
      if (alias == name) return &spec;
    }
  }
  return nullptr;
}

bool is_tracked_list_name(std::string_view name) {
  return name == "backlog" || name == "pending" || name == "review" || name == "icebox";
}

std::span<const BuiltinComponentSpec> builtin_component_specs() { return kBuiltins; }

}  // namespace tavrin::element
