#pragma once
// The closed word sets that some options accept, and the other typed values
// whose text form the command line reads. Each set lists its names in member
// order; the parser shows them in help and in the error for a refused word.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/spec.hpp"

namespace tavrin::commands {

// One member of a value set: the word that selects it, further words that
// select it without being listed, and the line help may show beside it.
struct ValueEntry {
  std::string_view name;
  cli::Names aliases;
  std::string_view description;
};

// How `patch` places content into a component.
enum class PatchMode : uint8_t { kReplace, kAppend, kPrepend };
// The write strategy of a document.
enum class TavrinWrite : uint8_t { kMerge, kCrdt };
// The format of a document.
enum class TavrinFormat : uint8_t { kAppend, kTemplate };
// How `orchestrate` runs its tasks.
enum class OrchestrateMode : uint8_t { kSequential, kParallel, kDag };
// The combined document mode of the deprecated positional form of `convert`.
enum class TavrinMode : uint8_t { kAppend, kTemplate, kStream };
// When a route-owned pane is reaped.
enum class RouteOwnedReapPolicy : uint8_t { kAuto, kReapAfterCommit, kKeepAlive };

// The entries of each set, in member order.
std::span<const ValueEntry> value_entries(PatchMode);
std::span<const ValueEntry> value_entries(TavrinWrite);
std::span<const ValueEntry> value_entries(TavrinFormat);
std::span<const ValueEntry> value_entries(OrchestrateMode);
std::span<const ValueEntry> value_entries(TavrinMode);

// The listed names of each set, as the parser's choice list.
inline constexpr std::string_view kPatchModeNames[] = {"replace", "append", "prepend"};
inline constexpr std::string_view kTavrinWriteNames[] = {"merge", "crdt"};
inline constexpr std::string_view kTavrinFormatNames[] = {"append", "template"};
inline constexpr std::string_view kTavrinFormatAliases[] = {"inline"};
inline constexpr std::string_view kOrchestrateModeNames[] = {"sequential", "parallel", "dag"};
inline constexpr std::string_view kTavrinModeNames[] = {"append", "template", "stream"};

// What --help says of each listed value, in the order of the names above.
inline constexpr std::string_view kTavrinWriteHelp[] = {
    "3-way merge via git merge-file",
    "Conflict-free merge of concurrent edits through the document's CRDT state"};
inline constexpr std::string_view kTavrinFormatHelp[] = {
    "Alternating ## User / ## Assistant blocks (also known as \"inline\")",
    "In-place component patching with <!-- agent:name --> markers"};
inline constexpr std::string_view kTavrinModeHelp[] = {
    "Append-mode: alternating ## User / ## Assistant blocks", "Template-mode: in-place component patching",
    "Stream-mode: recovery checkpoints plus one final CRDT write"};

// Reads a word of a set: exact, byte for byte, names before aliases.
template <typename E>
std::optional<E> parse_value(std::string_view word) {
  auto entries = value_entries(E{});
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name == word) return static_cast<E>(i);
    for (auto alias : entries[i].aliases)
      if (alias == word) return static_cast<E>(i);
  }
  return std::nullopt;
}

// The name of a member.
template <typename E>
std::string_view value_name(E value) {
  return value_entries(E{})[static_cast<size_t>(value)].name;
}

// The listed names of a set, in member order, without aliases.
template <typename E>
std::vector<std::string> accepted_names() {
  std::vector<std::string> names;
  for (const auto& entry : value_entries(E{})) names.emplace_back(entry.name);
  return names;
}

// The reap policy's own text reading: the hyphenated names, and the same
// names with underscores.
std::optional<RouteOwnedReapPolicy> parse_reap_policy(std::string_view text);
std::string_view reap_policy_text(RouteOwnedReapPolicy policy);

// Value checks of the parser for the typed values that are not plain
// 64-bit counts. Each returns the reason for refusing a word.
std::optional<std::string> check_reap_policy(std::string_view value);
std::optional<std::string> check_count32(std::string_view value);   // 0 to 4294967295
std::optional<std::string> check_port(std::string_view value);      // 0 to 65535

// Reading of the numbers the parser accepted.
std::optional<uint64_t> read_count(std::string_view value);
std::optional<uint64_t> read_bounded(std::string_view value, uint64_t max);

}  // namespace tavrin::commands
