#pragma once
// The per-user configuration: `config.toml` in the folder `tavrin` under the
// user's configuration folder. Personal defaults for every project (agent,
// agent launches and arguments, Codex network access, managed-proof tuning,
// execution modes, terminal command, model names per tier). Only ever read;
// read afresh at every call, nothing cached.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-frontmatter/value_sets.hpp"

namespace tavrin::frontmatter {

enum class ExecutionMode { Hybrid, Parallel, Sequential };
std::string_view word(ExecutionMode v);

// The launch of a named agent: `command` replaces the built-in program.
struct AgentConfig {
  std::string command;
  std::vector<std::string> args;
  std::optional<std::string> result_path;
  std::optional<std::string> session_path;
  bool operator==(const AgentConfig&) const = default;
};

struct TerminalConfig {
  // A command line in which `{tmux_command}` stands for the tmux command.
  std::optional<std::string> command;
  bool operator==(const TerminalConfig&) const = default;
};

// Model names of one harness per tier.
struct TierMap {
  std::optional<std::string> low;
  std::optional<std::string> med;
  std::optional<std::string> high;
  bool operator==(const TierMap&) const = default;
};

// The `model` table. A table without `auto` means true; a file without a
// `model` table gives this empty form, whose `auto_` is false.
struct ModelConfig {
  bool auto_ = false;  // the `auto` key
  std::map<std::string, TierMap> tiers;
  bool operator==(const ModelConfig&) const = default;
};

struct Config {
  std::optional<std::string> default_agent;
  std::map<std::string, AgentConfig> agents;
  std::optional<std::string> agent_args;
  std::optional<std::string> claude_args;
  std::optional<std::string> codex_args;
  std::optional<std::string> opencode_args;
  std::optional<CodexNetworkAccess> codex_network_access;
  std::optional<std::uint32_t> managed_proof_max_attempts;
  std::optional<std::uint64_t> managed_proof_retry_backoff_secs;
  std::optional<std::uint64_t> managed_proof_probe_timeout_secs;
  std::optional<FreeTextExecutionMode> tavrin_free_text_execution;  // also read as `free_text_execution`
  std::optional<ExecutionMode> execution_mode;
  std::optional<TerminalConfig> terminal;
  ModelConfig model;
  bool operator==(const Config&) const = default;
};

// Reads one environment variable; none when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// `$XDG_CONFIG_HOME/tavrin/config.toml`, else `$HOME/.config/tavrin/config.toml`.
// A variable that is empty, relative or not valid UTF-8 counts as unset, and
// without either there is no per-user file: a configuration (which names
// programs to launch) is never picked up from whatever folder the command
// happens to run in.
std::optional<std::filesystem::path> user_config_path(const EnvLookup& env);

// Finds, reads and maps the per-user file. An absent file gives the default
// Config. Errors: the read error, or the TOML error framed with the line and
// column it points at. Prints nothing.
Result<Config> load_user_config();
Result<Config> load_user_config(const EnvLookup& env);

// The reading steps for a known path (absent or unexaminable: default).
Result<Config> load_user_config_file(const std::filesystem::path& path);

// Parses the text of a per-user file.
Result<Config> parse_user_config(std::string_view text);

}  // namespace tavrin::frontmatter
