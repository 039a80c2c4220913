#pragma once
// The project's `.tavrin/config.toml`: its record, reading (with the error
// frame that points into the file), the canonical TOML text written back,
// and the include-pattern matching of the documents section. Pure: the file
// itself is read and written by tavrin-frontmatter-io.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-frontmatter/value_sets.hpp"

namespace tavrin::frontmatter {

struct GuardConfig {
  std::optional<PendingCaptureGuardMode> pending_capture;
  std::optional<PendingCaptureGuardMode> pending_done;
  std::optional<PendingCaptureGuardMode> review_done;
  std::optional<bool> auto_done;
  bool operator==(const GuardConfig&) const = default;
};

struct LintConfig {
  std::optional<LintDialectMode> dialect;
  bool operator==(const LintConfig&) const = default;
};

struct DocumentsConfig {
  std::vector<std::string> include;
  bool auto_session_for_all_md = false;
  bool operator==(const DocumentsConfig&) const = default;
};

struct ComponentConfig {
  std::string patch = "replace";
  std::string merge_strategy = "append-friendly";
  bool timestamp = false;
  std::uint64_t max_entries = 0;
  std::uint64_t max_lines = 0;
  std::optional<std::string> pre_patch;
  std::optional<std::string> post_patch;
  bool operator==(const ComponentConfig&) const = default;
};

struct SshProfileConfig {
  std::vector<std::string> targets;
  bool operator==(const SshProfileConfig&) const = default;
};

struct SshDocConfig {
  std::optional<std::string> profile;
  std::vector<std::string> targets;
  bool operator==(const SshDocConfig&) const = default;
};

struct SshConfig {
  std::map<std::string, SshProfileConfig> profiles;
  std::map<std::string, SshDocConfig> docs;
  bool operator==(const SshConfig&) const = default;
};

struct AgentVisionConfig {
  std::optional<std::string> mode;
  std::optional<std::string> provider;
  std::optional<std::string> api_key;
  std::optional<std::string> model;
  bool operator==(const AgentVisionConfig&) const = default;
};

struct VisionConfig {
  std::optional<std::string> provider;
  std::optional<std::string> api_key;
  std::optional<std::string> model;
  std::optional<std::string> endpoint;
  std::map<std::string, AgentVisionConfig> agents;
  bool operator==(const VisionConfig&) const = default;
};

struct ProjectConfig {
  std::optional<std::string> tmux_session;
  std::optional<std::uint64_t> tavrin_auto_compact;
  std::optional<bool> tavrin_queue_context_reset;
  std::optional<bool> tavrin_per_component_convergence;
  std::optional<bool> tavrin_gate_autoverify;
  std::optional<FreeTextExecutionMode> tavrin_free_text_execution;
  std::optional<std::uint8_t> tavrin_clear_threshold;
  std::optional<bool> tavrin_supervisor_auto_recycle;
  std::optional<bool> tavrin_agent_change_restart;
  std::optional<bool> tavrin_supervisor_auto_install;
  std::optional<std::string> tavrin_supervisor_stderr_log;
  std::optional<std::string> tavrin_bug_target_document;
  GuardConfig guards;
  LintConfig lint;
  SshConfig ssh;
  std::map<std::string, ComponentConfig> components;
  DocumentsConfig documents;
  VisionConfig vision;
  std::uint64_t stash_session_ttl_secs = 0;
  bool stash_session_ttl_prune_enabled = false;
  bool operator==(const ProjectConfig&) const = default;
};

using ComponentMap = std::map<std::string, ComponentConfig>;

// Reads the whole text of a configuration file. The error text frames the
// message with its place in the file ("TOML parse error at line L, column C"
// and the caret lines) when it has one.
Result<ProjectConfig> parse_project_config(std::string_view text);

// Reads a whole legacy `components.toml`: every top-level table is a component.
Result<ComponentMap> parse_components_table(std::string_view text);

// The canonical TOML text of a configuration.
Result<std::string> render_project_config(const ProjectConfig& config);

// Include-pattern matching on '/'-split components ("**", "*", "?").
bool path_pattern_matches(const std::vector<std::string>& pattern, const std::vector<std::string>& path);

// Removes leading "./" (repeatedly) and splits at every '/', keeping empty
// components, as the callers of path_pattern_matches prepare both sides.
std::vector<std::string> split_pattern_path(std::string_view text);

// The supervisor switches' environment override: "1"/"true"/"yes"/"on" and
// "0"/"false"/"no"/"off" (trimmed, any letter case); anything else is none.
std::optional<bool> parse_env_switch(std::optional<std::string_view> value);

}  // namespace tavrin::frontmatter
