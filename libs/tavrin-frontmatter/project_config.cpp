#include "tavrin-frontmatter/project_config.hpp"

#include <fmt/format.h>

#include <functional>
#include <limits>

#include "tavrin-base/utf8.hpp"
#include "tavrin-frontmatter/toml_read.hpp"

namespace tavrin::frontmatter {
namespace {

namespace tr = toml_read;
using tr::TomlFailure;
using tr::TomlResult;

template <class Rec>
struct TField {
  std::string_view name;
  std::vector<std::string_view> aliases;
  std::function<std::optional<TomlFailure>(Rec&, const toml::node&)> read;
};

template <class R, class Set>
std::optional<TomlFailure> take(R result, Set&& set) {
  if (!result) return std::move(result).error();
  set(std::move(*result));
  return std::nullopt;
}

template <class Rec>
std::optional<TomlFailure> read_fields(Rec& rec, const toml::table& table, const std::vector<TField<Rec>>& fields) {
  std::vector<bool> seen(fields.size(), false);
  for (const auto& [key, value] : table) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const auto& f = fields[i];
      bool match = f.name == key.str();
      for (auto alias : f.aliases) match = match || alias == key.str();
      if (!match) continue;
      if (seen[i]) return TomlFailure{"duplicate field `" + std::string(f.name) + "`", key.source(), {}};
      seen[i] = true;
      if (auto err = f.read(rec, value)) return tr::under(std::move(*err), key.str());
      break;
    }
  }
  return std::nullopt;
}

template <class Rec>
TomlResult<Rec> read_record(const toml::node& node, std::string_view struct_name,
                            const std::vector<TField<Rec>>& fields, Rec rec = {}) {
  auto table = node.as_table();
  if (!table) return std::unexpected(tr::invalid_type(node, struct_name));
  if (auto err = read_fields(rec, *table, fields)) return std::unexpected(std::move(*err));
  return rec;
}

template <class Rec>
TomlResult<std::map<std::string, Rec>> read_map(const toml::node& node, std::string_view struct_name,
                                                const std::vector<TField<Rec>>& fields) {
  auto table = node.as_table();
  if (!table) return std::unexpected(tr::invalid_type(node, "a map"));
  std::map<std::string, Rec> out;
  for (const auto& [key, value] : *table) {
    auto rec = read_record<Rec>(value, struct_name, fields);
    if (!rec) return std::unexpected(tr::under(std::move(rec).error(), key.str()));
    out.emplace(std::string(key.str()), std::move(*rec));
  }
  return out;
}

#define OPT_STRING(Rec, field, ...)                                                                      \
  TField<Rec> {                                                                                          \
    #field, {__VA_ARGS__}, [](Rec& r, const toml::node& n) {                                             \
      return take(tr::string(n), [&](std::string v) { r.field = std::move(v); });                        \
    }                                                                                                    \
  }
#define OPT_BOOL(Rec, field, ...)                                                                        \
  TField<Rec> {                                                                                          \
    #field, {__VA_ARGS__}, [](Rec& r, const toml::node& n) {                                             \
      return take(tr::boolean(n), [&](bool v) { r.field = v; });                                         \
    }                                                                                                    \
  }
#define STRING_LIST(Rec, field)                                                                          \
  TField<Rec> {                                                                                          \
    #field, {}, [](Rec& r, const toml::node& n) {                                                        \
      return take(tr::string_list(n), [&](std::vector<std::string> v) { r.field = std::move(v); });      \
    }                                                                                                    \
  }
#define GUARD_WORD(Rec, type, field, ...)                                                                \
  TField<Rec> {                                                                                          \
    #field, {__VA_ARGS__}, [](Rec& r, const toml::node& n) {                                             \
      return take(tr::word<type>(n), [&](type v) { r.field = v; });                                      \
    }                                                                                                    \
  }

const std::vector<TField<GuardConfig>>& guard_fields() {
  static const std::vector<TField<GuardConfig>> f = {
      GUARD_WORD(GuardConfig, PendingCaptureGuardMode, pending_capture, "pending_capture_guard"),
      GUARD_WORD(GuardConfig, PendingCaptureGuardMode, pending_done, "pending_done_guard"),
      GUARD_WORD(GuardConfig, PendingCaptureGuardMode, review_done, "review_done_guard"),
      OPT_BOOL(GuardConfig, auto_done, "auto_done_guard"),
  };
  return f;
}

const std::vector<TField<LintConfig>>& lint_fields() {
  static const std::vector<TField<LintConfig>> f = {GUARD_WORD(LintConfig, LintDialectMode, dialect)};
  return f;
}

const std::vector<TField<DocumentsConfig>>& documents_fields() {
  static const std::vector<TField<DocumentsConfig>> f = {
      STRING_LIST(DocumentsConfig, include),
      TField<DocumentsConfig>{"auto_session_for_all_md", {}, [](DocumentsConfig& r, const toml::node& n) {
                                return take(tr::boolean(n), [&](bool v) { r.auto_session_for_all_md = v; });
                              }},
  };
  return f;
}

const std::vector<TField<ComponentConfig>>& component_fields() {
  using C = ComponentConfig;
  static const std::vector<TField<C>> f = {
      TField<C>{"patch", {"mode"}, [](C& r, const toml::node& n) {
                  return take(tr::string(n), [&](std::string v) { r.patch = std::move(v); });
                }},
      TField<C>{"merge_strategy", {}, [](C& r, const toml::node& n) {
                  return take(tr::string(n), [&](std::string v) { r.merge_strategy = std::move(v); });
                }},
      TField<C>{"timestamp", {}, [](C& r, const toml::node& n) {
                  return take(tr::boolean(n), [&](bool v) { r.timestamp = v; });
                }},
      TField<C>{"max_entries", {}, [](C& r, const toml::node& n) {
                  return take(tr::unsigned_int(n, UINT64_MAX, "usize"), [&](std::uint64_t v) { r.max_entries = v; });
                }},
      TField<C>{"max_lines", {}, [](C& r, const toml::node& n) {
                  return take(tr::unsigned_int(n, UINT64_MAX, "usize"), [&](std::uint64_t v) { r.max_lines = v; });
                }},
      OPT_STRING(C, pre_patch),
      OPT_STRING(C, post_patch),
  };
  return f;
}

const std::vector<TField<SshProfileConfig>>& ssh_profile_fields() {
  static const std::vector<TField<SshProfileConfig>> f = {STRING_LIST(SshProfileConfig, targets)};
  return f;
}

const std::vector<TField<SshDocConfig>>& ssh_doc_fields() {
  static const std::vector<TField<SshDocConfig>> f = {OPT_STRING(SshDocConfig, profile),
                                                      STRING_LIST(SshDocConfig, targets)};
  return f;
}

const std::vector<TField<SshConfig>>& ssh_fields() {
  static const std::vector<TField<SshConfig>> f = {
      TField<SshConfig>{"profiles", {}, [](SshConfig& r, const toml::node& n) {
                          return take(read_map<SshProfileConfig>(n, "struct SshProfileConfig", ssh_profile_fields()),
                                      [&](auto v) { r.profiles = std::move(v); });
                        }},
      TField<SshConfig>{"docs", {}, [](SshConfig& r, const toml::node& n) {
                          return take(read_map<SshDocConfig>(n, "struct SshDocConfig", ssh_doc_fields()),
                                      [&](auto v) { r.docs = std::move(v); });
                        }},
  };
  return f;
}

const std::vector<TField<AgentVisionConfig>>& agent_vision_fields() {
  using A = AgentVisionConfig;
  static const std::vector<TField<A>> f = {OPT_STRING(A, mode), OPT_STRING(A, provider), OPT_STRING(A, api_key),
                                           OPT_STRING(A, model)};
  return f;
}

const std::vector<TField<VisionConfig>>& vision_fields() {
  using V = VisionConfig;
  static const std::vector<TField<V>> f = {
      OPT_STRING(V, provider),
      OPT_STRING(V, api_key),
      OPT_STRING(V, model),
      OPT_STRING(V, endpoint),
      TField<V>{"agents", {}, [](V& r, const toml::node& n) {
                  return take(read_map<AgentVisionConfig>(n, "struct AgentVisionConfig", agent_vision_fields()),
                              [&](auto v) { r.agents = std::move(v); });
                }},
  };
  return f;
}

const std::vector<TField<ProjectConfig>>& project_fields() {
  using P = ProjectConfig;
  static const std::vector<TField<P>> f = {
      OPT_STRING(P, tmux_session),
      TField<P>{"tavrin_auto_compact", {"auto_compact"}, [](P& r, const toml::node& n) {
                  return take(tr::unsigned_int(n, UINT64_MAX, "u64"), [&](std::uint64_t v) { r.tavrin_auto_compact = v; });
                }},
      OPT_BOOL(P, tavrin_queue_context_reset, "queue_context_reset"),
      OPT_BOOL(P, tavrin_per_component_convergence, "per_component_convergence"),
      OPT_BOOL(P, tavrin_gate_autoverify, "gate_autoverify"),
      GUARD_WORD(P, FreeTextExecutionMode, tavrin_free_text_execution, "free_text_execution"),
      TField<P>{"tavrin_clear_threshold", {"clear_threshold"}, [](P& r, const toml::node& n) {
                  return take(tr::unsigned_int(n, 255, "u8"),
                              [&](std::uint64_t v) { r.tavrin_clear_threshold = static_cast<std::uint8_t>(v); });
                }},
      OPT_BOOL(P, tavrin_supervisor_auto_recycle, "supervisor_auto_recycle"),
      OPT_BOOL(P, tavrin_agent_change_restart, "agent_change_restart"),
      OPT_BOOL(P, tavrin_supervisor_auto_install, "supervisor_auto_install"),
      OPT_STRING(P, tavrin_supervisor_stderr_log, "supervisor_stderr_log"),
      OPT_STRING(P, tavrin_bug_target_document, "bug_target_document", "tavrin_bug_backlog_document"),
      TField<P>{"guards", {}, [](P& r, const toml::node& n) {
                  return take(read_record<GuardConfig>(n, "struct GuardConfig", guard_fields()),
                              [&](auto v) { r.guards = std::move(v); });
                }},
      TField<P>{"lint", {}, [](P& r, const toml::node& n) {
                  return take(read_record<LintConfig>(n, "struct LintConfig", lint_fields()),
                              [&](auto v) { r.lint = std::move(v); });
                }},
      TField<P>{"ssh", {}, [](P& r, const toml::node& n) {
                  return take(read_record<SshConfig>(n, "struct SshConfig", ssh_fields()),
                              [&](auto v) { r.ssh = std::move(v); });
                }},
      TField<P>{"components", {}, [](P& r, const toml::node& n) {
                  return take(read_map<ComponentConfig>(n, "struct ComponentConfig", component_fields()),
                              [&](auto v) { r.components = std::move(v); });
                }},
      TField<P>{"documents", {}, [](P& r, const toml::node& n) {
                  return take(read_record<DocumentsConfig>(n, "struct DocumentsConfig", documents_fields()),
                              [&](auto v) { r.documents = std::move(v); });
                }},
      TField<P>{"vision", {}, [](P& r, const toml::node& n) {
                  return take(read_record<VisionConfig>(n, "struct VisionConfig", vision_fields()),
                              [&](auto v) { r.vision = std::move(v); });
                }},
      TField<P>{"stash_session_ttl_secs", {}, [](P& r, const toml::node& n) {
                  return take(tr::unsigned_int(n, UINT64_MAX, "u64"), [&](std::uint64_t v) { r.stash_session_ttl_secs = v; });
                }},
      TField<P>{"stash_session_ttl_prune_enabled", {}, [](P& r, const toml::node& n) {
                  return take(tr::boolean(n), [&](bool v) { r.stash_session_ttl_prune_enabled = v; });
                }},
  };
  return f;
}

#undef OPT_STRING
#undef OPT_BOOL
#undef STRING_LIST
#undef GUARD_WORD

// ---- writing -------------------------------------------------------------

bool is_bare_key(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  return true;
}

std::string toml_string(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7f) out += fmt::format("\\u{:04X}", c);
        else out.push_back(static_cast<char>(c));
    }
  }
  out.push_back('"');
  return out;
}

std::string toml_key(std::string_view key) { return is_bare_key(key) ? std::string(key) : toml_string(key); }

struct TomlWriter {
  std::string top;  // top-level key lines
  struct Table {
    std::string header;
    std::string lines;
    bool has_subtables = false;
  };
  std::vector<Table> tables;

  static void line(std::string& out, std::string_view key, std::string_view value) {
    out += toml_key(key);
    out += " = ";
    out.append(value);
    out.push_back('\n');
  }
  static std::string list(const std::vector<std::string>& items) {
    if (items.empty()) return "[]";
    if (items.size() == 1) return "[" + toml_string(items[0]) + "]";
    std::string out = "[\n";
    for (const auto& item : items) out += "    " + toml_string(item) + ",\n";
    out += "]";
    return out;
  }
  Table& start(std::vector<std::string_view> path, bool has_subtables = false) {
    std::string header = "[";
    for (std::size_t i = 0; i < path.size(); ++i) header += (i ? "." : "") + toml_key(path[i]);
    header += "]";
    tables.push_back(Table{std::move(header), {}, has_subtables});
    return tables.back();
  }
  std::string finish() const {
    std::string out = top;
    bool first = true;
    for (const auto& t : tables) {
      // A table without key lines is written (as a bare header) only when
      // it has no sub-tables.
      if (t.lines.empty() && t.has_subtables) continue;
      if (!first || !out.empty()) out.push_back('\n');
      first = false;
      out += t.header;
      out.push_back('\n');
      out += t.lines;
    }
    return out;
  }
};

void opt_string_line(std::string& out, std::string_view key, const std::optional<std::string>& v) {
  if (v) TomlWriter::line(out, key, toml_string(*v));
}
void opt_bool_line(std::string& out, std::string_view key, const std::optional<bool>& v) {
  if (v) TomlWriter::line(out, key, *v ? "true" : "false");
}
template <class E>
void opt_word_line(std::string& out, std::string_view key, const std::optional<E>& v) {
  if (v) TomlWriter::line(out, key, toml_string(word(*v)));
}

// Scalar code points of a UTF-8 text (invalid bytes map to themselves).
std::vector<char32_t> code_points(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + len > s.size()) len = 1;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += len;
  }
  return out;
}

bool component_matches(std::string_view pattern, std::string_view text) {
  auto p = code_points(pattern);
  auto t = code_points(text);
  std::size_t pi = 0, ti = 0;
  std::optional<std::pair<std::size_t, std::size_t>> star;  // pattern index of '*', text index
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == U'?' || p[pi] == t[ti])) {
      ++pi;
      ++ti;
    } else if (pi < p.size() && p[pi] == U'*') {
      star = {pi, ti};
      ++pi;
    } else if (star) {
      star->second += 1;
      ti = star->second;
      pi = star->first + 1;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  return pi == p.size();
}

bool match_from(const std::vector<std::string>& pattern, std::size_t pi, const std::vector<std::string>& path,
                std::size_t ti) {
  for (; pi < pattern.size(); ++pi, ++ti) {
    if (pattern[pi] == "**") {
      if (pi + 1 == pattern.size()) return true;
      for (std::size_t skip = ti; skip <= path.size(); ++skip)
        if (match_from(pattern, pi + 1, path, skip)) return true;
      return false;
    }
    if (ti >= path.size()) return false;
    if (!component_matches(pattern[pi], path[ti])) return false;
  }
  return ti == path.size();
}

}  // namespace

Result<ProjectConfig> parse_project_config(std::string_view text) {
  auto doc = tr::parse_toml_document(text);
  if (!doc) return std::unexpected(std::move(doc).error());
  ProjectConfig config;
  if (auto err = read_fields(config, *doc, project_fields())) return fail(tr::frame_failure(text, *err));
  return config;
}

Result<ComponentMap> parse_components_table(std::string_view text) {
  auto doc = tr::parse_toml_document(text);
  if (!doc) return std::unexpected(std::move(doc).error());
  auto map = read_map<ComponentConfig>(*doc, "struct ComponentConfig", component_fields());
  if (!map) return fail(tr::frame_failure(text, map.error()));
  return std::move(*map);
}

Result<std::string> render_project_config(const ProjectConfig& c) {
  TomlWriter w;
  std::string& top = w.top;
  opt_string_line(top, "tmux_session", c.tmux_session);
  if (c.tavrin_auto_compact) TomlWriter::line(top, "tavrin_auto_compact", fmt::format("{}", *c.tavrin_auto_compact));
  opt_bool_line(top, "tavrin_queue_context_reset", c.tavrin_queue_context_reset);
  opt_bool_line(top, "tavrin_per_component_convergence", c.tavrin_per_component_convergence);
  opt_bool_line(top, "tavrin_gate_autoverify", c.tavrin_gate_autoverify);
  opt_word_line(top, "tavrin_free_text_execution", c.tavrin_free_text_execution);
  if (c.tavrin_clear_threshold)
    TomlWriter::line(top, "tavrin_clear_threshold", fmt::format("{}", unsigned(*c.tavrin_clear_threshold)));
  opt_bool_line(top, "tavrin_supervisor_auto_recycle", c.tavrin_supervisor_auto_recycle);
  opt_bool_line(top, "tavrin_agent_change_restart", c.tavrin_agent_change_restart);
  opt_bool_line(top, "tavrin_supervisor_auto_install", c.tavrin_supervisor_auto_install);
  opt_string_line(top, "tavrin_supervisor_stderr_log", c.tavrin_supervisor_stderr_log);
  opt_string_line(top, "tavrin_bug_target_document", c.tavrin_bug_target_document);
  TomlWriter::line(top, "stash_session_ttl_secs", fmt::format("{}", c.stash_session_ttl_secs));
  TomlWriter::line(top, "stash_session_ttl_prune_enabled", c.stash_session_ttl_prune_enabled ? "true" : "false");

  {
    auto& t = w.start({"guards"});
    opt_word_line(t.lines, "pending_capture", c.guards.pending_capture);
    opt_word_line(t.lines, "pending_done", c.guards.pending_done);
    opt_word_line(t.lines, "review_done", c.guards.review_done);
    opt_bool_line(t.lines, "auto_done", c.guards.auto_done);
  }
  {
    auto& t = w.start({"lint"});
    opt_word_line(t.lines, "dialect", c.lint.dialect);
  }
  w.start({"ssh"}, true);
  w.start({"ssh", "profiles"}, !c.ssh.profiles.empty());
  for (const auto& [name, profile] : c.ssh.profiles) {
    auto& t = w.start({"ssh", "profiles", name});
    TomlWriter::line(t.lines, "targets", TomlWriter::list(profile.targets));
  }
  w.start({"ssh", "docs"}, !c.ssh.docs.empty());
  for (const auto& [key, doc] : c.ssh.docs) {
    auto& t = w.start({"ssh", "docs", key});
    opt_string_line(t.lines, "profile", doc.profile);
    TomlWriter::line(t.lines, "targets", TomlWriter::list(doc.targets));
  }
  w.start({"components"}, !c.components.empty());
  for (const auto& [name, comp] : c.components) {
    auto& t = w.start({"components", name});
    TomlWriter::line(t.lines, "patch", toml_string(comp.patch));
    TomlWriter::line(t.lines, "merge_strategy", toml_string(comp.merge_strategy));
    TomlWriter::line(t.lines, "timestamp", comp.timestamp ? "true" : "false");
    TomlWriter::line(t.lines, "max_entries", fmt::format("{}", comp.max_entries));
    TomlWriter::line(t.lines, "max_lines", fmt::format("{}", comp.max_lines));
    opt_string_line(t.lines, "pre_patch", comp.pre_patch);
    opt_string_line(t.lines, "post_patch", comp.post_patch);
  }
  {
    auto& t = w.start({"documents"});
    TomlWriter::line(t.lines, "include", TomlWriter::list(c.documents.include));
    TomlWriter::line(t.lines, "auto_session_for_all_md", c.documents.auto_session_for_all_md ? "true" : "false");
  }
  {
    auto& t = w.start({"vision"}, true);
    opt_string_line(t.lines, "provider", c.vision.provider);
    opt_string_line(t.lines, "api_key", c.vision.api_key);
    opt_string_line(t.lines, "model", c.vision.model);
    opt_string_line(t.lines, "endpoint", c.vision.endpoint);
  }
  w.start({"vision", "agents"}, !c.vision.agents.empty());
  for (const auto& [name, agent] : c.vision.agents) {
    auto& t = w.start({"vision", "agents", name});
    opt_string_line(t.lines, "mode", agent.mode);
    opt_string_line(t.lines, "provider", agent.provider);
    opt_string_line(t.lines, "api_key", agent.api_key);
    opt_string_line(t.lines, "model", agent.model);
  }
  std::string text = w.finish();
  // A file that is not UTF-8 would not read back: refuse to write it.
  if (!is_valid_utf8(text)) return fail("an error occurred when writing a value");
  return text;
}

bool path_pattern_matches(const std::vector<std::string>& pattern, const std::vector<std::string>& path) {
  return match_from(pattern, 0, path, 0);
}

std::vector<std::string> split_pattern_path(std::string_view text) {
  while (text.starts_with("./")) text.remove_prefix(2);
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    auto slash = text.find('/', start);
    if (slash == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, slash - start));
    start = slash + 1;
  }
}

std::optional<bool> parse_env_switch(std::optional<std::string_view> value) {
  if (!value) return std::nullopt;
  std::string_view v = *value;
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\n' || v.front() == '\r'))
    v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\n' || v.back() == '\r'))
    v.remove_suffix(1);
  std::string lower(v);
  for (char& ch : lower)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  if (lower == "1" || lower == "true" || lower == "yes" || lower == "on") return true;
  if (lower == "0" || lower == "false" || lower == "no" || lower == "off") return false;
  return std::nullopt;
}

}  // namespace tavrin::frontmatter
