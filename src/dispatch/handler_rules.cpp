#include "dispatch/handler_rules.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status audit_docs_command(const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

std::optional<std::string_view> parse_harness_name(std::string_view name) {
  static constexpr std::string_view kHarnesses[] = {"claude", "opencode", "codex", "cursor", "generic"};
  for (auto harness : kHarnesses)
    if (harness == name) return harness;
  return std::nullopt;
}

}  // namespace tavrin::commands::handlers
