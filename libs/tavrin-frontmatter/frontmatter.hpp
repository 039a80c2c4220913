#pragma once
// The YAML frontmatter block at the top of a document: the record it holds,
// finding and reading the block, and the small operations other parts of
// the program use on it. Everything here is a pure function of its inputs.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-base/white_space.hpp"
#include "tavrin-frontmatter/value_sets.hpp"
#include "tavrin-hash/digest.hpp"
#include "tavrin-frontmatter/yaml_node.hpp"

namespace tavrin::frontmatter {

// A map that keeps entries in insertion order; a repeated name replaces the
// earlier value and keeps its position.
template <class V>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, V>;
  void set(std::string key, V value) {
    for (auto& e : entries_)
      if (e.first == key) {
        e.second = std::move(value);
        return;
      }
    entries_.emplace_back(std::move(key), std::move(value));
  }
  const V* find(std::string_view key) const {
    for (const auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  bool operator==(const OrderedMap&) const = default;

 private:
  std::vector<Entry> entries_;
};

struct StreamConfig {
  std::optional<std::uint64_t> interval;
  std::optional<bool> strip_ansi;
  std::optional<std::string> target;
  std::optional<bool> thinking;
  std::optional<std::string> thinking_target;
  std::optional<std::uint64_t> max_lines;
  bool operator==(const StreamConfig&) const = default;
};

struct TavrinPipeline {
  std::optional<std::string> turn_id;
  std::optional<std::string> run_id;
  std::optional<std::string> step;
  std::optional<std::string> queue_task_id;
  bool empty() const { return !turn_id && !run_id && !step && !queue_task_id; }
  bool operator==(const TavrinPipeline&) const = default;
};

using HookMap = std::map<std::string, std::vector<std::string>>;
using EnvMap = OrderedMap<std::optional<std::string>>;
using PresetMap = OrderedMap<std::string>;

struct Frontmatter {
  std::optional<std::string> tavrin_session;
  std::optional<std::string> resume;
  std::optional<std::string> agent;
  std::optional<std::string> model;
  std::optional<std::string> claude_model;
  std::optional<std::string> codex_model;
  std::optional<std::string> opencode_model;
  std::optional<std::string> branch;
  std::optional<std::string> tmux_session;
  std::optional<std::string> tavrin_mode;
  std::optional<TavrinFormat> tavrin_format;
  std::optional<TavrinWrite> tavrin_write;
  std::optional<StreamConfig> tavrin_stream;
  std::optional<std::string> agent_args;
  std::optional<std::string> claude_args;
  std::optional<std::string> codex_args;
  std::optional<std::string> opencode_args;
  std::optional<CodexNetworkAccess> codex_network_access;
  std::vector<std::string> required_ssh_targets;
  std::optional<std::string> required_ssh_profile;
  std::optional<bool> managed_proof;
  std::optional<std::uint32_t> managed_proof_max_attempts;
  std::optional<std::uint64_t> managed_proof_retry_backoff_secs;
  std::optional<std::uint64_t> managed_proof_probe_timeout_secs;
  std::optional<bool> no_mcp;
  std::optional<bool> enable_tool_search;
  std::optional<std::uint64_t> tavrin_debounce;
  std::vector<std::string> links;
  std::optional<std::uint64_t> tavrin_auto_compact;
  std::optional<bool> tavrin_queue_context_reset;
  std::optional<bool> tavrin_per_component_convergence;
  std::optional<bool> tavrin_gate_autoverify;
  std::optional<std::uint8_t> tavrin_clear_threshold;
  std::optional<bool> tavrin_supervisor_auto_recycle;
  std::optional<bool> tavrin_agent_change_restart;
  std::optional<bool> tavrin_supervisor_auto_install;
  std::optional<bool> tavrin_dogfood;
  std::optional<Tier> tavrin_model_tier;
  std::optional<PendingCaptureGuardMode> pending_capture_guard;
  std::optional<PendingCaptureGuardMode> pending_done_guard;
  std::optional<PendingCaptureGuardMode> review_done_guard;
  std::optional<bool> auto_done;
  std::optional<LintDialectMode> tavrin_lint_dialect;
  HookMap hooks;
  EnvMap env;
  PresetMap prompt_presets;
  std::optional<FreeTextExecutionMode> tavrin_free_text_execution;
  std::optional<std::string> tavrin_dispatch;
  std::optional<bool> tavrin_env_inherit;
  std::optional<std::string> tavrin_cwd;
  std::optional<std::string> queue;
  std::optional<bool> queue_active;
  std::optional<std::uint64_t> tavrin_queue_prompt_echo_max_chars;
  std::optional<CollaborationMode> tavrin_collaboration;
  std::optional<std::string> tavrin_security_review;
  TavrinPipeline tavrin_pipeline;

  bool operator==(const Frontmatter&) const = default;
};

// ---- split and parse ------------------------------------------------------

struct FrontmatterSplit {
  std::string_view yaml;  // between the fence lines
  std::string_view body;  // after the closing delimiter
};

// No block, the YAML text and body (views into `text`), or
// "Unterminated frontmatter block". The block opens with a "---" line at the
// start (after a byte-order mark and blanks) and closes at the next "---"
// line; its fences end in "\n", or both in "\r\n" in a CRLF document.
Result<std::optional<FrontmatterSplit>> split_frontmatter_block(std::string_view text);

struct ParsedFrontmatter {
  Frontmatter frontmatter;
  std::string_view body;  // a view into the caller's text
};

// The one entry the program uses to read a document's frontmatter.
Result<ParsedFrontmatter> parse_document_frontmatter(std::string_view text);

// Whether the record reads the top-level key (its name or an alias).
bool is_frontmatter_key(std::string_view key);

// The lines of a frontmatter block (the YAML between the fences) that the
// record does not hold, byte for byte and in their order, each ending in a
// line feed: every top-level entry whose key the record does not read, with
// the indented, blank and "- " lines below it, and every comment line that
// starts at the margin. A rewrite of the block puts them back after the
// keys it writes, so the person's own keys and notes survive it; readers
// still ignore them. Empty when there are none.
std::string unknown_frontmatter_lines(std::string_view yaml);

// Reads a YAML block (without fences) into the record; the failure keeps the
// reader's position for callers that show an excerpt.
YamlResult<Frontmatter> read_frontmatter_yaml(std::string_view yaml);

// Reads a `prompt_presets` mapping (also used by the patch application).
YamlResult<PresetMap> read_prompt_presets(const YamlNode& node, const std::string& path);

// Sets `queue_active` from a recognised `queue` word.
void derive_queue_active(Frontmatter& fm);

enum class QueueControl { Active, Stopped, Unrecognised };
QueueControl parse_queue_control_word(std::string_view text);

// The parse result, or the default record with an empty body on error.
ParsedFrontmatter frontmatter_or_default(Result<ParsedFrontmatter> parsed);

std::optional<std::string> frontmatter_session_id(std::string_view text);

bool frontmatter_is_template_format(const Frontmatter& fm);

// The document with its frontmatter's `tavrin_pipeline` entry removed; every
// other byte stays.
std::string strip_pipeline_entry(std::string_view text);

// Lower-case hex SHA-256 of strip_pipeline_entry(text).
std::string hash_without_pipeline_entry(std::string_view text);

// For the frontmatter merge: no frontmatter, a mapping, or unreadable.
struct FrontmatterMapping {
  enum class Kind { NoFrontmatter, Mapping, Unreadable } kind = Kind::NoFrontmatter;
  std::vector<std::pair<YamlNode, YamlNode>> entries;
};
FrontmatterMapping frontmatter_yaml_mapping(std::optional<std::string_view> yaml);

// "---\n" + yaml without its trailing line feeds + "\n---\n".
std::string frontmatter_block_from_yaml(std::string_view yaml);

// ---- helpers shared by the readers ----------------------------------------

// Trims Unicode white space at both ends.
inline std::string_view trim_unicode_whitespace(std::string_view text) { return trim_white_space(text); }

using ::tavrin::hash::sha256_hex;

}  // namespace tavrin::frontmatter
