#include "tavrin-frontmatter/user_config.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <limits>
#include <system_error>
#include <toml++/toml.h>

#include "tavrin-base/file_io.hpp"
#include "tavrin-base/utf8.hpp"

namespace fs = std::filesystem;

namespace tavrin::frontmatter {
namespace {

constexpr std::pair<std::string_view, ExecutionMode> kExecutionModeWords[] = {
    {"hybrid", ExecutionMode::Hybrid}, {"parallel", ExecutionMode::Parallel}, {"sequential", ExecutionMode::Sequential}};

// ---- Errors framed with their place in the file ---------------------------

// A mapping failure: the message, where it points and the key path to it.
struct Fault {
  std::string message;
  toml::source_region where;
  std::string key_path;
};

template <class T>
using Mapped = std::expected<T, Fault>;

std::unexpected<Fault> fault(std::string message, const toml::source_region& where, std::string key_path) {
  return std::unexpected<Fault>(Fault{std::move(message), where, std::move(key_path)});
}

std::string_view line_of(std::string_view text, std::size_t line_number) {
  std::size_t start = 0;
  for (std::size_t n = 1; n < line_number; ++n) {
    std::size_t next = text.find('\n', start);
    if (next == std::string_view::npos) return {};
    start = next + 1;
  }
  std::size_t end = text.find('\n', start);
  std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// "TOML parse error at line L, column C", the offending line with carets
// under the place, then the message.
Error framed(std::string_view text, const toml::source_region& where, std::string_view message) {
  std::size_t line = where.begin.line;
  std::size_t column = where.begin.column;
  if (line == 0) return Error(fmt::format("TOML parse error\n{}", message));
  std::string number = std::to_string(line);
  std::string gutter(number.size(), ' ');
  std::size_t carets = 1;
  if (where.end.line == where.begin.line && where.end.column > where.begin.column) {
    carets = where.end.column - where.begin.column;
  }
  return Error(fmt::format("TOML parse error at line {}, column {}\n{} |\n{} | {}\n{} | {}{}\n{}", line, column, gutter,
                           number, line_of(text, line), gutter, std::string(column > 0 ? column - 1 : 0, ' '),
                           std::string(carets, '^'), message));
}

// ---- Value descriptions ---------------------------------------------------

std::string describe(const toml::node& node) {
  if (auto s = node.as_string()) return fmt::format("string \"{}\"", s->get());
  if (auto i = node.as_integer()) return fmt::format("integer `{}`", i->get());
  if (auto f = node.as_floating_point()) return fmt::format("floating point `{}`", f->get());
  if (auto b = node.as_boolean()) return fmt::format("boolean `{}`", b->get() ? "true" : "false");
  if (node.is_table()) return "map";
  if (node.is_array()) return "sequence";
  return "datetime";
}

std::string_view toml_type_name(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string: return "string";
    case toml::node_type::integer: return "integer";
    case toml::node_type::floating_point: return "float";
    case toml::node_type::boolean: return "boolean";
    case toml::node_type::array: return "array";
    case toml::node_type::table: return "table";
    default: return "datetime";
  }
}

std::string join_path(const std::string& parent, std::string_view key) {
  return parent.empty() ? std::string(key) : parent + "." + std::string(key);
}

Mapped<std::string> read_text(const toml::node& node, const std::string& path) {
  if (auto s = node.as_string()) return s->get();
  return fault("invalid type: " + describe(node) + ", expected a string", node.source(), path);
}

Mapped<bool> read_bool(const toml::node& node, const std::string& path) {
  if (auto b = node.as_boolean()) return b->get();
  return fault("invalid type: " + describe(node) + ", expected a boolean", node.source(), path);
}

template <class Unsigned>
Mapped<Unsigned> read_unsigned(const toml::node& node, const std::string& path, std::string_view type_name) {
  auto i = node.as_integer();
  if (!i) return fault(fmt::format("invalid type: {}, expected {}", describe(node), type_name), node.source(), path);
  std::int64_t value = i->get();
  if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<Unsigned>::max()) {
    return fault(fmt::format("invalid value: {}, expected {}", describe(node), type_name), node.source(), path);
  }
  return static_cast<Unsigned>(value);
}

Mapped<std::vector<std::string>> read_text_list(const toml::node& node, const std::string& path) {
  auto array = node.as_array();
  if (!array) return fault("invalid type: " + describe(node) + ", expected a sequence", node.source(), path);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < array->size(); ++i) {
    auto text = read_text(*array->get(i), fmt::format("{}[{}]", path, i));
    if (!text) return std::unexpected(std::move(text).error());
    out.push_back(std::move(*text));
  }
  return out;
}

// A word of a closed set: a string holding the word, or a table whose one key
// is the word and whose value is an empty table or array.
template <class E, class Lookup>
Mapped<E> read_word_value(const toml::node& node, const std::string& path, const Lookup& lookup,
                          const std::vector<std::string_view>& words) {
  auto from_word = [&](std::string_view text, const toml::source_region& where) -> Mapped<E> {
    if (auto value = lookup(text)) return *value;
    return fault(unknown_variant_message(text, words), where, path);
  };
  if (auto s = node.as_string()) return from_word(s->get(), node.source());
  auto table = node.as_table();
  if (!table) return fault("wanted string or table", node.source(), path);
  if (table->empty()) return fault("wanted exactly 1 element, found 0 elements", node.source(), path);
  if (table->size() > 1) return fault("wanted exactly 1 element, more than 1 element", node.source(), path);
  // The iterator owns the key/value proxy it hands out, so keep it alive.
  auto first = table->begin();
  const auto& [key, value] = *first;
  if (auto inner = value.as_table()) {
    if (!inner->empty()) return fault("expected empty table", value.source(), path);
  } else if (auto inner_array = value.as_array()) {
    if (!inner_array->empty()) return fault("expected empty array", value.source(), path);
  } else {
    return fault(fmt::format("expected table, found {}", toml_type_name(value)), value.source(), path);
  }
  return from_word(key.str(), key.source());
}

template <class E>
Mapped<E> read_value_set(const toml::node& node, const std::string& path) {
  return read_word_value<E>(node, path, [](std::string_view text) { return read_word<E>(text); }, accepted_words<E>());
}

Mapped<ExecutionMode> read_execution_mode(const toml::node& node, const std::string& path) {
  static const std::vector<std::string_view> words = {"hybrid", "parallel", "sequential"};
  auto lookup = [](std::string_view text) -> std::optional<ExecutionMode> {
    for (const auto& [w, mode] : kExecutionModeWords) {
      if (w == text) return mode;
    }
    return std::nullopt;
  };
  return read_word_value<ExecutionMode>(node, path, lookup, words);
}

// Sets an optional field once; a second value (only possible through a
// field's second key name) is the duplicate-field error.
template <class T>
Mapped<bool> set_once(std::optional<T>& field, Mapped<T> value, std::string_view first_name, const toml::node& node,
                      const std::string& path) {
  if (!value) return std::unexpected(std::move(value).error());
  if (field) return fault(fmt::format("duplicate field `{}`", first_name), node.source(), path);
  field = std::move(*value);
  return true;
}

#define TAVRIN_MAP_TRY(expr)                                        \
  do {                                                              \
    auto&& tavrin_map_result_ = (expr);                             \
    if (!tavrin_map_result_) return std::unexpected(std::move(tavrin_map_result_).error()); \
  } while (0)

// ---- Records ----------------------------------------------------------------

std::string invalid_length(std::size_t found, std::string_view record, std::size_t fields) {
  return fmt::format("invalid length {}, expected struct {} with {} element{}", found, record, fields,
                     fields == 1 ? "" : "s");
}

Mapped<TierMap> read_tier_map(const toml::node& node, const std::string& path) {
  TierMap out;
  std::optional<std::string>* fields[] = {&out.low, &out.med, &out.high};
  static constexpr std::string_view kNames[] = {"low", "med", "high"};
  if (auto array = node.as_array()) {
    if (array->size() > 3) return fault(invalid_length(array->size(), "TierMap", 3), node.source(), path);
    for (std::size_t i = 0; i < array->size(); ++i) {
      auto text = read_text(*array->get(i), join_path(path, kNames[i]));
      if (!text) return std::unexpected(std::move(text).error());
      *fields[i] = std::move(*text);
    }
    return out;
  }
  auto table = node.as_table();
  if (!table) return fault("invalid type: " + describe(node) + ", expected struct TierMap", node.source(), path);
  for (const auto& [key, value] : *table) {
    for (std::size_t i = 0; i < 3; ++i) {
      if (key.str() != kNames[i]) continue;
      std::string key_path = join_path(path, key.str());
      TAVRIN_MAP_TRY(set_once(*fields[i], read_text(value, key_path), kNames[i], value, key_path));
    }
  }
  return out;
}

Mapped<std::map<std::string, TierMap>> read_tiers(const toml::node& node, const std::string& path) {
  auto table = node.as_table();
  if (!table) return fault("invalid type: " + describe(node) + ", expected a map", node.source(), path);
  std::map<std::string, TierMap> out;
  for (const auto& [key, value] : *table) {
    auto tiers = read_tier_map(value, join_path(path, key.str()));
    if (!tiers) return std::unexpected(std::move(tiers).error());
    out.emplace(std::string(key.str()), std::move(*tiers));
  }
  return out;
}

Mapped<ModelConfig> read_model_config(const toml::node& node, const std::string& path) {
  std::optional<bool> automatic;
  std::optional<std::map<std::string, TierMap>> tiers;
  if (auto array = node.as_array()) {
    if (array->size() > 2) return fault(invalid_length(array->size(), "ModelConfig", 2), node.source(), path);
    if (array->size() >= 1) {
      auto value = read_bool(*array->get(0), join_path(path, "auto"));
      if (!value) return std::unexpected(std::move(value).error());
      automatic = *value;
    }
    if (array->size() == 2) {
      auto value = read_tiers(*array->get(1), join_path(path, "tiers"));
      if (!value) return std::unexpected(std::move(value).error());
      tiers = std::move(*value);
    }
  } else if (auto table = node.as_table()) {
    for (const auto& [key, value] : *table) {
      std::string key_path = join_path(path, key.str());
      if (key.str() == "auto") TAVRIN_MAP_TRY(set_once(automatic, read_bool(value, key_path), "auto", value, key_path));
      if (key.str() == "tiers") TAVRIN_MAP_TRY(set_once(tiers, read_tiers(value, key_path), "tiers", value, key_path));
    }
  } else {
    return fault("invalid type: " + describe(node) + ", expected struct ModelConfig", node.source(), path);
  }
  return ModelConfig{automatic.value_or(true), tiers ? std::move(*tiers) : std::map<std::string, TierMap>{}};
}

Mapped<TerminalConfig> read_terminal_config(const toml::node& node, const std::string& path) {
  TerminalConfig out;
  if (auto array = node.as_array()) {
    if (array->size() != 1) return fault(invalid_length(array->size(), "TerminalConfig", 1), node.source(), path);
    auto text = read_text(*array->get(0), join_path(path, "command"));
    if (!text) return std::unexpected(std::move(text).error());
    out.command = std::move(*text);
    return out;
  }
  auto table = node.as_table();
  if (!table) return fault("invalid type: " + describe(node) + ", expected struct TerminalConfig", node.source(), path);
  for (const auto& [key, value] : *table) {
    std::string key_path = join_path(path, key.str());
    if (key.str() == "command") TAVRIN_MAP_TRY(set_once(out.command, read_text(value, key_path), "command", value, key_path));
  }
  return out;
}

Mapped<AgentConfig> read_agent_config(const toml::node& node, const std::string& path) {
  std::optional<std::string> command;
  std::optional<std::vector<std::string>> args;
  std::optional<std::string> result_path;
  std::optional<std::string> session_path;
  if (auto array = node.as_array()) {
    if (array->empty() || array->size() > 4) {
      return fault(invalid_length(array->size(), "AgentConfig", 4), node.source(), path);
    }
    auto first = read_text(*array->get(0), join_path(path, "command"));
    if (!first) return std::unexpected(std::move(first).error());
    command = std::move(*first);
    if (array->size() >= 2) {
      auto list = read_text_list(*array->get(1), join_path(path, "args"));
      if (!list) return std::unexpected(std::move(list).error());
      args = std::move(*list);
    }
    std::optional<std::string>* paths[] = {&result_path, &session_path};
    static constexpr std::string_view kPathNames[] = {"result_path", "session_path"};
    for (std::size_t i = 2; i < array->size(); ++i) {
      auto text = read_text(*array->get(i), join_path(path, kPathNames[i - 2]));
      if (!text) return std::unexpected(std::move(text).error());
      *paths[i - 2] = std::move(*text);
    }
  } else if (auto table = node.as_table()) {
    for (const auto& [key, value] : *table) {
      std::string key_path = join_path(path, key.str());
      std::string_view name = key.str();
      if (name == "command") TAVRIN_MAP_TRY(set_once(command, read_text(value, key_path), "command", value, key_path));
      if (name == "args") TAVRIN_MAP_TRY(set_once(args, read_text_list(value, key_path), "args", value, key_path));
      if (name == "result_path") {
        TAVRIN_MAP_TRY(set_once(result_path, read_text(value, key_path), "result_path", value, key_path));
      }
      if (name == "session_path") {
        TAVRIN_MAP_TRY(set_once(session_path, read_text(value, key_path), "session_path", value, key_path));
      }
    }
    if (!command) return fault("missing field `command`", node.source(), path);
  } else {
    return fault("invalid type: " + describe(node) + ", expected struct AgentConfig", node.source(), path);
  }
  return AgentConfig{std::move(*command), args ? std::move(*args) : std::vector<std::string>{}, std::move(result_path),
                     std::move(session_path)};
}

Mapped<std::map<std::string, AgentConfig>> read_agents(const toml::node& node, const std::string& path) {
  auto table = node.as_table();
  if (!table) return fault("invalid type: " + describe(node) + ", expected a map", node.source(), path);
  std::map<std::string, AgentConfig> out;
  for (const auto& [key, value] : *table) {
    auto agent = read_agent_config(value, join_path(path, key.str()));
    if (!agent) return std::unexpected(std::move(agent).error());
    out.emplace(std::string(key.str()), std::move(*agent));
  }
  return out;
}

Mapped<Config> read_config(const toml::table& root) {
  Config out;
  std::optional<std::map<std::string, AgentConfig>> agents;
  std::optional<ModelConfig> model;
  // Keys come in sorted order, so of the two names of the free-text key,
  // `free_text_execution` is always read first.
  for (const auto& [key, value] : root) {
    std::string path(key.str());
    std::string_view name = key.str();
    if (name == "default_agent") {
      TAVRIN_MAP_TRY(set_once(out.default_agent, read_text(value, path), name, value, path));
    } else if (name == "agents") {
      TAVRIN_MAP_TRY(set_once(agents, read_agents(value, path), name, value, path));
    } else if (name == "agent_args") {
      TAVRIN_MAP_TRY(set_once(out.agent_args, read_text(value, path), name, value, path));
    } else if (name == "claude_args") {
      TAVRIN_MAP_TRY(set_once(out.claude_args, read_text(value, path), name, value, path));
    } else if (name == "codex_args") {
      TAVRIN_MAP_TRY(set_once(out.codex_args, read_text(value, path), name, value, path));
    } else if (name == "opencode_args") {
      TAVRIN_MAP_TRY(set_once(out.opencode_args, read_text(value, path), name, value, path));
    } else if (name == "codex_network_access") {
      TAVRIN_MAP_TRY(set_once(out.codex_network_access, read_value_set<CodexNetworkAccess>(value, path), name, value, path));
    } else if (name == "managed_proof_max_attempts") {
      TAVRIN_MAP_TRY(set_once(out.managed_proof_max_attempts, read_unsigned<std::uint32_t>(value, path, "u32"), name,
                              value, path));
    } else if (name == "managed_proof_retry_backoff_secs") {
      TAVRIN_MAP_TRY(set_once(out.managed_proof_retry_backoff_secs, read_unsigned<std::uint64_t>(value, path, "u64"),
                              name, value, path));
    } else if (name == "managed_proof_probe_timeout_secs") {
      TAVRIN_MAP_TRY(set_once(out.managed_proof_probe_timeout_secs, read_unsigned<std::uint64_t>(value, path, "u64"),
                              name, value, path));
    } else if (name == "tavrin_free_text_execution" || name == "free_text_execution") {
      TAVRIN_MAP_TRY(set_once(out.tavrin_free_text_execution, read_value_set<FreeTextExecutionMode>(value, path),
                              "tavrin_free_text_execution", value, path));
    } else if (name == "execution_mode") {
      TAVRIN_MAP_TRY(set_once(out.execution_mode, read_execution_mode(value, path), name, value, path));
    } else if (name == "terminal") {
      TAVRIN_MAP_TRY(set_once(out.terminal, read_terminal_config(value, path), name, value, path));
    } else if (name == "model") {
      TAVRIN_MAP_TRY(set_once(model, read_model_config(value, path), name, value, path));
    }
  }
  if (agents) out.agents = std::move(*agents);
  if (model) out.model = std::move(*model);
  return out;
}

std::optional<std::string> usable_base(const EnvLookup& env, const char* name) {
  auto value = env(name);
  if (!value || value->empty() || !is_valid_utf8(*value)) return std::nullopt;
  if (!fs::path(*value).is_absolute()) return std::nullopt;
  return value;
}

}  // namespace

std::string_view word(ExecutionMode v) {
  for (const auto& [w, mode] : kExecutionModeWords) {
    if (mode == v) return w;
  }
  return {};
}

std::optional<fs::path> user_config_path(const EnvLookup& env) {
  if (auto xdg = usable_base(env, "XDG_CONFIG_HOME")) return fs::path(*xdg) / "tavrin" / "config.toml";
  if (auto home = usable_base(env, "HOME")) return fs::path(*home) / ".config" / "tavrin" / "config.toml";
  return std::nullopt;
}

Result<Config> parse_user_config(std::string_view text) {
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error& error) {
    return fail(framed(text, error.source(), error.description()));
  } catch (const std::exception& error) {
    return fail(Error(error.what()).context("TOML parse error"));
  }
  auto config = read_config(root);
  if (!config) {
    const Fault& f = config.error();
    std::string message = f.message;
    if (!f.key_path.empty()) message += fmt::format(" for key `{}`", f.key_path);
    return fail(framed(text, f.where, message));
  }
  return std::move(*config);
}

Result<Config> load_user_config_file(const fs::path& path) {
  std::error_code ec;
  static_cast<void>(fs::status(path, ec));
  if (ec) return Config{};  // absent or unexaminable: no per-user settings
  std::string text = TAVRIN_TRY(read_file(path));
  if (!is_valid_utf8(text)) return fail("stream did not contain valid UTF-8");
  return parse_user_config(text);
}

Result<Config> load_user_config(const EnvLookup& env) {
  auto path = user_config_path(env);
  if (!path) return Config{};
  return load_user_config_file(*path);
}

Result<Config> load_user_config() {
  return load_user_config([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  });
}

}  // namespace tavrin::frontmatter
