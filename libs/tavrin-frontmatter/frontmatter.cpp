#include "tavrin-frontmatter/frontmatter.hpp"


#include <array>
#include <functional>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-frontmatter/yaml_read.hpp"

namespace tavrin::frontmatter {
namespace {

namespace yr = yaml_read;

using FieldReader = std::function<std::optional<YamlFailure>(Frontmatter&, const YamlNode&, const std::string&)>;

struct Field {
  std::string_view key;
  std::vector<std::string_view> aliases;
  FieldReader read;
};

template <class R, class Assign>
std::optional<YamlFailure> assign(R result, Assign&& set) {
  if (!result) return std::move(result).error();
  set(std::move(*result));
  return std::nullopt;
}

#define TEXT_FIELD(name, ...)                                                                       \
  Field{#name, {__VA_ARGS__}, [](Frontmatter& fm, const YamlNode& n, const std::string& p) {        \
          return assign(yr::optional_text(n, p), [&](auto v) { fm.name = std::move(v); });          \
        }}
#define BOOL_FIELD(name, ...)                                                                       \
  Field{#name, {__VA_ARGS__}, [](Frontmatter& fm, const YamlNode& n, const std::string& p) {        \
          return assign(yr::optional_bool(n, p), [&](auto v) { fm.name = v; });                     \
        }}
#define UINT_FIELD(name, type, label)                                                               \
  Field{#name, {}, [](Frontmatter& fm, const YamlNode& n, const std::string& p) {                   \
          return assign(yr::optional_unsigned<type>(n, label, p), [&](auto v) { fm.name = v; });    \
        }}
#define WORD_FIELD(name, type, ...)                                                                 \
  Field{#name, {__VA_ARGS__}, [](Frontmatter& fm, const YamlNode& n, const std::string& p) {        \
          return assign(yr::optional_word<type>(n, p), [&](auto v) { fm.name = v; });               \
        }}
#define LIST_FIELD(name, ...)                                                                       \
  Field{#name, {__VA_ARGS__}, [](Frontmatter& fm, const YamlNode& n, const std::string& p) {        \
          return assign(yr::text_list(n, p), [&](auto v) { fm.name = std::move(v); });              \
        }}

// Reads the fields of a small sub-record mapping; `fields` pairs a name with
// a reader. A field named twice is a duplicate; other keys are ignored.
template <class Rec>
using SubReader = std::function<std::optional<YamlFailure>(Rec&, const YamlNode&, const std::string&)>;

template <class Rec>
YamlResult<Rec> read_sub_record(const YamlNode& node, const std::string& path,
                                const std::vector<std::pair<std::string_view, SubReader<Rec>>>& fields) {
  Rec rec{};
  std::vector<bool> seen(fields.size(), false);
  for (const auto& [k, v] : node.entries) {
    if (!k.is_scalar()) return std::unexpected(yr::invalid_type(k, "field identifier", path));
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].first != k.text) continue;
      if (seen[i])
        return std::unexpected(YamlFailure{"duplicate field `" + std::string(fields[i].first) + "`", k.mark, path});
      seen[i] = true;
      if (auto err = fields[i].second(rec, v, yr::join_path(path, k.text))) return std::unexpected(*err);
    }
  }
  return rec;
}

YamlResult<std::optional<StreamConfig>> read_stream(const YamlNode& node, const std::string& path) {
  if (node.is_null()) return std::optional<StreamConfig>{};
  if (node.kind != YamlKind::Mapping) return std::unexpected(yr::invalid_type(node, "struct StreamConfig", path));
  using R = SubReader<StreamConfig>;
  static const std::vector<std::pair<std::string_view, R>> fields = {
      {"interval", [](StreamConfig& s, const YamlNode& n, const std::string& p) {
         return assign(yr::optional_unsigned<std::uint64_t>(n, "u64", p), [&](auto v) { s.interval = v; });
       }},
      {"strip_ansi", [](StreamConfig& s, const YamlNode& n, const std::string& p) {
         return assign(yr::optional_bool(n, p), [&](auto v) { s.strip_ansi = v; });
       }},
      {"target", [](StreamConfig& s, const YamlNode& n, const std::string& p) {
         return assign(yr::optional_text(n, p), [&](auto v) { s.target = std::move(v); });
       }},
      {"thinking", [](StreamConfig& s, const YamlNode& n, const std::string& p) {
         return assign(yr::optional_bool(n, p), [&](auto v) { s.thinking = v; });
       }},
      {"thinking_target", [](StreamConfig& s, const YamlNode& n, const std::string& p) {
         return assign(yr::optional_text(n, p), [&](auto v) { s.thinking_target = std::move(v); });
       }},
      {"max_lines", [](StreamConfig& s, const YamlNode& n, const std::string& p) {
         return assign(yr::optional_unsigned<std::uint64_t>(n, "u64", p), [&](auto v) { s.max_lines = v; });
       }},
  };
  auto rec = read_sub_record<StreamConfig>(node, path, fields);
  if (!rec) return std::unexpected(std::move(rec).error());
  return std::optional<StreamConfig>(std::move(*rec));
}

YamlResult<TavrinPipeline> read_pipeline(const YamlNode& node, const std::string& path) {
  if (node.is_empty_plain()) return TavrinPipeline{};
  if (node.kind != YamlKind::Mapping) return std::unexpected(yr::invalid_type(node, "struct TavrinPipeline", path));
  using R = SubReader<TavrinPipeline>;
  static const std::vector<std::pair<std::string_view, R>> fields = {
      {"turn_id", [](TavrinPipeline& s, const YamlNode& n, const std::string& p) {
         return assign(yr::optional_text(n, p), [&](auto v) { s.turn_id = std::move(v); });
       }},
      {"run_id", [](TavrinPipeline& s, const YamlNode& n, const std::string& p) {
         return assign(yr::optional_text(n, p), [&](auto v) { s.run_id = std::move(v); });
       }},
      {"step", [](TavrinPipeline& s, const YamlNode& n, const std::string& p) {
         return assign(yr::optional_text(n, p), [&](auto v) { s.step = std::move(v); });
       }},
      {"queue_task_id", [](TavrinPipeline& s, const YamlNode& n, const std::string& p) {
         return assign(yr::optional_text(n, p), [&](auto v) { s.queue_task_id = std::move(v); });
       }},
  };
  return read_sub_record<TavrinPipeline>(node, path, fields);
}

YamlResult<HookMap> read_hooks(const YamlNode& node, const std::string& path) {
  HookMap out;
  if (node.is_empty_plain()) return out;
  if (node.kind != YamlKind::Mapping) return std::unexpected(yr::invalid_type(node, "a map", path));
  for (const auto& [k, v] : node.entries) {
    auto name = yr::text(k, path);
    if (!name) return std::unexpected(std::move(name).error());
    auto list = yr::text_list(v, yr::join_path(path, *name));
    if (!list) return std::unexpected(std::move(list).error());
    out[*name] = std::move(*list);
  }
  return out;
}

YamlResult<EnvMap> read_env(const YamlNode& node, const std::string& path) {
  EnvMap out;
  if (node.is_empty_plain()) return out;
  if (node.kind != YamlKind::Mapping) return std::unexpected(yr::invalid_type(node, "a map", path));
  for (const auto& [k, v] : node.entries) {
    auto name = yr::text(k, path);
    if (!name) return std::unexpected(std::move(name).error());
    auto value = yr::optional_text(v, yr::join_path(path, *name));
    if (!value) return std::unexpected(std::move(value).error());
    out.set(std::move(*name), std::move(*value));
  }
  return out;
}

}  // namespace

// Shared with the patch application, which reads a preset map the same way.
YamlResult<PresetMap> read_prompt_presets(const YamlNode& node, const std::string& path) {
  PresetMap out;
  if (node.is_empty_plain()) return out;
  if (node.kind != YamlKind::Mapping) return std::unexpected(yr::invalid_type(node, "a map", path));
  for (const auto& [k, v] : node.entries) {
    auto name = yr::text(k, path);
    if (!name) return std::unexpected(std::move(name).error());
    auto value = yr::text(v, yr::join_path(path, *name));
    if (!value) return std::unexpected(std::move(value).error());
    out.set(std::move(*name), std::move(*value));
  }
  return out;
}

namespace {

const std::vector<Field>& frontmatter_fields() {
  static const std::vector<Field> fields = {
      TEXT_FIELD(tavrin_session, "session"),
      TEXT_FIELD(resume),
      TEXT_FIELD(agent),
      TEXT_FIELD(model),
      TEXT_FIELD(claude_model),
      TEXT_FIELD(codex_model),
      TEXT_FIELD(opencode_model),
      TEXT_FIELD(branch),
      TEXT_FIELD(tmux_session),
      TEXT_FIELD(tavrin_mode, "mode", "response_mode"),
      WORD_FIELD(tavrin_format, TavrinFormat),
      WORD_FIELD(tavrin_write, TavrinWrite),
      Field{"tavrin_stream", {}, [](Frontmatter& fm, const YamlNode& n, const std::string& p) {
              return assign(read_stream(n, p), [&](auto v) { fm.tavrin_stream = std::move(v); });
            }},
      TEXT_FIELD(agent_args),
      TEXT_FIELD(claude_args),
      TEXT_FIELD(codex_args),
      TEXT_FIELD(opencode_args),
      WORD_FIELD(codex_network_access, CodexNetworkAccess),
      LIST_FIELD(required_ssh_targets),
      TEXT_FIELD(required_ssh_profile),
      BOOL_FIELD(managed_proof),
      UINT_FIELD(managed_proof_max_attempts, std::uint32_t, "u32"),
      UINT_FIELD(managed_proof_retry_backoff_secs, std::uint64_t, "u64"),
      UINT_FIELD(managed_proof_probe_timeout_secs, std::uint64_t, "u64"),
      BOOL_FIELD(no_mcp),
      BOOL_FIELD(enable_tool_search),
      UINT_FIELD(tavrin_debounce, std::uint64_t, "u64"),
      LIST_FIELD(links, "related_docs"),
      UINT_FIELD(tavrin_auto_compact, std::uint64_t, "u64"),
      BOOL_FIELD(tavrin_queue_context_reset),
      BOOL_FIELD(tavrin_per_component_convergence),
      BOOL_FIELD(tavrin_gate_autoverify),
      UINT_FIELD(tavrin_clear_threshold, std::uint8_t, "u8"),
      BOOL_FIELD(tavrin_supervisor_auto_recycle),
      BOOL_FIELD(tavrin_agent_change_restart),
      BOOL_FIELD(tavrin_supervisor_auto_install),
      BOOL_FIELD(tavrin_dogfood, "dogfood_mode"),
      WORD_FIELD(tavrin_model_tier, Tier),
      WORD_FIELD(pending_capture_guard, PendingCaptureGuardMode),
      WORD_FIELD(pending_done_guard, PendingCaptureGuardMode),
      WORD_FIELD(review_done_guard, PendingCaptureGuardMode),
      BOOL_FIELD(auto_done),
      WORD_FIELD(tavrin_lint_dialect, LintDialectMode),
      Field{"hooks", {}, [](Frontmatter& fm, const YamlNode& n, const std::string& p) {
              return assign(read_hooks(n, p), [&](auto v) { fm.hooks = std::move(v); });
            }},
      Field{"env", {}, [](Frontmatter& fm, const YamlNode& n, const std::string& p) {
              return assign(read_env(n, p), [&](auto v) { fm.env = std::move(v); });
            }},
      Field{"prompt_presets", {}, [](Frontmatter& fm, const YamlNode& n, const std::string& p) {
              return assign(read_prompt_presets(n, p), [&](auto v) { fm.prompt_presets = std::move(v); });
            }},
      WORD_FIELD(tavrin_free_text_execution, FreeTextExecutionMode, "free_text_execution"),
      TEXT_FIELD(tavrin_dispatch),
      BOOL_FIELD(tavrin_env_inherit),
      TEXT_FIELD(tavrin_cwd),
      TEXT_FIELD(queue),
      BOOL_FIELD(queue_active),
      UINT_FIELD(tavrin_queue_prompt_echo_max_chars, std::uint64_t, "u64"),
      WORD_FIELD(tavrin_collaboration, CollaborationMode),
      TEXT_FIELD(tavrin_security_review),
      Field{"tavrin_pipeline", {}, [](Frontmatter& fm, const YamlNode& n, const std::string& p) {
              return assign(read_pipeline(n, p), [&](auto v) { fm.tavrin_pipeline = std::move(v); });
            }},
  };
  return fields;
}

#undef TEXT_FIELD
#undef BOOL_FIELD
#undef UINT_FIELD
#undef WORD_FIELD
#undef LIST_FIELD

std::string_view rtrim_ascii(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n' ||
                        s.back() == '\f' || s.back() == '\v'))
    s.remove_suffix(1);
  return s;
}
std::string_view ltrim_ascii(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\f' ||
                        s.front() == '\v'))
    s.remove_prefix(1);
  return s;
}

}  // namespace



YamlResult<Frontmatter> read_frontmatter_yaml(std::string_view yaml) {
  // The line feed before the closing fence ends the block's last line; give
  // it back so a block scalar in the last entry keeps its final line break.
  std::string text(yaml);
  if (!text.empty()) text.push_back('\n');
  auto doc = parse_single_yaml_document(text);
  if (!doc) return std::unexpected(std::move(doc).error());
  Frontmatter fm;
  if (!*doc) return fm;
  const YamlNode& root = **doc;
  if (root.is_null()) return fm;
  if (root.kind != YamlKind::Mapping) return std::unexpected(yr::invalid_type(root, "struct Frontmatter", ""));
  const auto& fields = frontmatter_fields();
  std::vector<bool> seen(fields.size(), false);
  for (const auto& [k, v] : root.entries) {
    if (!k.is_scalar()) return std::unexpected(yr::invalid_type(k, "field identifier", ""));
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const Field& f = fields[i];
      bool match = f.key == k.text;
      for (auto alias : f.aliases) match = match || alias == k.text;
      if (!match) continue;
      if (seen[i]) return std::unexpected(YamlFailure{"duplicate field `" + std::string(f.key) + "`", k.mark, ""});
      seen[i] = true;
      if (auto err = f.read(fm, v, std::string(f.key))) return std::unexpected(*err);
      break;
    }
  }
  return fm;
}

bool is_frontmatter_key(std::string_view key) {
  for (const Field& f : frontmatter_fields()) {
    if (f.key == key) return true;
    for (auto alias : f.aliases)
      if (alias == key) return true;
  }
  return false;
}

Result<std::optional<FrontmatterSplit>> split_frontmatter_block(std::string_view text) {
  std::size_t i = 0;
  if (text.starts_with("\xEF\xBB\xBF")) i = 3;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // The opening fence's line end is the block's: a document written with
  // CRLF line ends closes its block with a CRLF fence too.
  const bool crlf = text.substr(i).starts_with("---\r\n");
  if (!crlf && !text.substr(i).starts_with("---\n")) return std::optional<FrontmatterSplit>{};
  const std::string_view line_end = crlf ? "\r\n" : "\n";
  const std::string_view rest = text.substr(i + 3 + line_end.size());
  const std::string closing = std::string(line_end) + "---";
  std::size_t at = rest.find(closing + std::string(line_end));
  std::size_t after = at + closing.size() + line_end.size();
  if (at == std::string_view::npos) {
    // No fence line of its own: a CRLF block closes at a fence that ends
    // the text, an LF block (as it always has) at the first line that
    // starts with "---".
    at = crlf ? (rest.ends_with(closing) ? rest.size() - closing.size() : std::string_view::npos) : rest.find(closing);
    if (at == std::string_view::npos) return fail("Unterminated frontmatter block");
    after = at + closing.size();
  }
  return std::optional<FrontmatterSplit>(FrontmatterSplit{rest.substr(0, at), rest.substr(after)});
}

QueueControl parse_queue_control_word(std::string_view text) {
  std::string_view t = trim_unicode_whitespace(text);
  if (t.empty()) return QueueControl::Unrecognised;
  std::string lower(t);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower == "go" || lower == "start") return QueueControl::Active;
  if (lower == "stop") return QueueControl::Stopped;
  return QueueControl::Unrecognised;
}

void derive_queue_active(Frontmatter& fm) {
  if (!fm.queue) return;
  switch (parse_queue_control_word(*fm.queue)) {
    case QueueControl::Active: fm.queue_active = true; break;
    case QueueControl::Stopped: fm.queue_active = false; break;
    case QueueControl::Unrecognised: break;
  }
}

Result<ParsedFrontmatter> parse_document_frontmatter(std::string_view text) {
  auto split = split_frontmatter_block(text);
  if (!split) return std::unexpected(std::move(split).error());
  if (!*split) return ParsedFrontmatter{Frontmatter{}, text};
  auto fm = read_frontmatter_yaml((*split)->yaml);
  if (!fm) return fail(fm.error().text());
  derive_queue_active(*fm);
  return ParsedFrontmatter{std::move(*fm), (*split)->body};
}

ParsedFrontmatter frontmatter_or_default(Result<ParsedFrontmatter> parsed) {
  if (parsed) return std::move(*parsed);
  return ParsedFrontmatter{Frontmatter{}, std::string_view{}};
}

std::optional<std::string> frontmatter_session_id(std::string_view text) {
  auto parsed = parse_document_frontmatter(text);
  if (!parsed) return std::nullopt;
  return parsed->frontmatter.tavrin_session;
}

bool frontmatter_is_template_format(const Frontmatter& fm) {
  if (fm.tavrin_format) return *fm.tavrin_format == TavrinFormat::Template;
  return !(fm.tavrin_mode && *fm.tavrin_mode == "append");
}

std::string strip_pipeline_entry(std::string_view text) {
  auto lines = split_at_line_feeds(text);
  if (lines.size() < 2 || rtrim_ascii(lines[0]) != "---") return std::string(text);
  std::size_t close = 0;
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (rtrim_ascii(lines[i]) == "---") {
      close = i;
      break;
    }
  if (close == 0) return std::string(text);
  std::string out;
  out.reserve(text.size());
  bool removing = false;
  bool first = true;
  auto emit = [&](std::string_view line) {
    if (!first) out.push_back('\n');
    out.append(line);
    first = false;
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (i > 0 && i < close) {
      if (removing && !line.empty() && (line[0] == ' ' || line[0] == '\t')) continue;
      if (ltrim_ascii(line).starts_with("tavrin_pipeline:")) {
        removing = true;
        continue;
      }
      removing = false;
    }
    emit(line);
  }
  return out;
}

std::string hash_without_pipeline_entry(std::string_view text) { return sha256_hex(strip_pipeline_entry(text)); }

FrontmatterMapping frontmatter_yaml_mapping(std::optional<std::string_view> yaml) {
  FrontmatterMapping out;
  if (!yaml) return out;
  out.kind = FrontmatterMapping::Kind::Mapping;
  if (trim_unicode_whitespace(*yaml).empty()) return out;
  auto doc = parse_single_yaml_document(*yaml);
  if (!doc) {
    out.kind = FrontmatterMapping::Kind::Unreadable;
    return out;
  }
  if (!*doc) return out;
  const YamlNode& root = **doc;
  if (root.is_null() && root.tag.empty()) return out;
  if (root.kind == YamlKind::Mapping && root.tag.empty()) {
    out.entries = root.entries;
    return out;
  }
  out.kind = FrontmatterMapping::Kind::Unreadable;
  return out;
}

std::string frontmatter_block_from_yaml(std::string_view yaml) {
  while (!yaml.empty() && yaml.back() == '\n') yaml.remove_suffix(1);
  std::string out = "---\n";
  out.append(yaml);
  out += "\n---\n";
  return out;
}

}  // namespace tavrin::frontmatter
