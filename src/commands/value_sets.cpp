#include "commands/value_sets.hpp"

#include <charconv>

namespace tavrin::commands {

namespace {

constexpr ValueEntry kPatchModes[] = {{"replace", {}, ""}, {"append", {}, ""}, {"prepend", {}, ""}};
constexpr ValueEntry kTavrinWrites[] = {
    {"merge", {}, kTavrinWriteHelp[0]},
    {"crdt", {}, kTavrinWriteHelp[1]},
};
constexpr ValueEntry kTavrinFormats[] = {
    {"append", kTavrinFormatAliases, kTavrinFormatHelp[0]},
    {"template", {}, kTavrinFormatHelp[1]},
};
constexpr ValueEntry kOrchestrateModes[] = {{"sequential", {}, ""}, {"parallel", {}, ""}, {"dag", {}, ""}};
constexpr ValueEntry kTavrinModes[] = {
    {"append", {}, kTavrinModeHelp[0]},
    {"template", {}, kTavrinModeHelp[1]},
    {"stream", {}, kTavrinModeHelp[2]},
};

// Decimal digits with at most one leading '+', no other characters.
std::optional<std::string> unsigned_digits_reason(std::string_view value) {
  if (value.empty()) return "cannot parse integer from empty string";
  std::string_view digits = value.front() == '+' ? value.substr(1) : value;
  if (digits.empty()) return "invalid digit found in string";
  for (char c : digits)
    if (c < '0' || c > '9') return "invalid digit found in string";
  return std::nullopt;
}

}  // namespace

std::span<const ValueEntry> value_entries(PatchMode) { return kPatchModes; }
std::span<const ValueEntry> value_entries(TavrinWrite) { return kTavrinWrites; }
std::span<const ValueEntry> value_entries(TavrinFormat) { return kTavrinFormats; }
std::span<const ValueEntry> value_entries(OrchestrateMode) { return kOrchestrateModes; }
std::span<const ValueEntry> value_entries(TavrinMode) { return kTavrinModes; }

std::optional<RouteOwnedReapPolicy> parse_reap_policy(std::string_view text) {
  if (text == "auto") return RouteOwnedReapPolicy::kAuto;
  if (text == "reap-after-commit" || text == "reap_after_commit") return RouteOwnedReapPolicy::kReapAfterCommit;
  if (text == "keep-alive" || text == "keep_alive") return RouteOwnedReapPolicy::kKeepAlive;
  return std::nullopt;
}

std::string_view reap_policy_text(RouteOwnedReapPolicy policy) {
  switch (policy) {
    case RouteOwnedReapPolicy::kAuto:
      return "auto";
    case RouteOwnedReapPolicy::kReapAfterCommit:
      return "reap-after-commit";
    case RouteOwnedReapPolicy::kKeepAlive:
      return "keep-alive";
  }
  return "auto";
}

std::optional<std::string> check_reap_policy(std::string_view value) {
  if (parse_reap_policy(value)) return std::nullopt;
  return std::string(value);
}

std::optional<uint64_t> read_count(std::string_view value) {
  if (unsigned_digits_reason(value)) return std::nullopt;
  std::string_view digits = value.front() == '+' ? value.substr(1) : value;
  uint64_t parsed = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
  return parsed;
}

std::optional<uint64_t> read_bounded(std::string_view value, uint64_t max) {
  auto parsed = read_count(value);
  if (!parsed || *parsed > max) return std::nullopt;
  return parsed;
}

namespace {

// A number that must lie within 0..=max. A leading '-' before digits is
// refused by naming the range, as a signed reading would.
std::optional<std::string> check_range(std::string_view value, uint64_t max) {
  if (value.size() > 1 && value.front() == '-' && !unsigned_digits_reason(value.substr(1)) && value[1] != '+')
    return std::string(value) + " is not in 0..=" + std::to_string(max);
  if (auto reason = unsigned_digits_reason(value)) return reason;
  auto parsed = read_count(value);
  if (!parsed || *parsed > max) return std::string(value) + " is not in 0..=" + std::to_string(max);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> check_count32(std::string_view value) { return check_range(value, 4294967295ULL); }
std::optional<std::string> check_port(std::string_view value) { return check_range(value, 65535); }

}  // namespace tavrin::commands
