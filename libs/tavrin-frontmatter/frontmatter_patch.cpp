#include "tavrin-frontmatter/frontmatter_patch.hpp"

#include <array>
#include <functional>

#include "tavrin-frontmatter/frontmatter.hpp"
#include "tavrin-frontmatter/frontmatter_render.hpp"

namespace tavrin::frontmatter {
namespace {

// What a node means once YAML tags are looked through: an explicit string
// tag makes a plain scalar a string.
ScalarMeaning meaning_of(const YamlNode& node) {
  if (node.is_scalar() && node.tag.ends_with(":str")) return ScalarMeaning::String;
  return node.meaning();
}
bool is_string(const YamlNode& n) { return n.is_scalar() && meaning_of(n) == ScalarMeaning::String; }
bool is_null(const YamlNode& n) { return n.is_scalar() && meaning_of(n) == ScalarMeaning::Null; }
std::optional<bool> as_bool(const YamlNode& n) {
  if (n.is_scalar() && meaning_of(n) == ScalarMeaning::Bool) return bool_word_value(n.text);
  return std::nullopt;
}

// Words are read as the double-quoted YAML scalar of the text, so escape
// sequences inside it are interpreted.
std::optional<std::string> word_text(const YamlNode& n) {
  if (!is_string(n)) return std::nullopt;
  auto doc = parse_single_yaml_document("\"" + n.text + "\"");
  if (!doc || !*doc || !(*doc)->is_scalar()) return std::nullopt;
  return (*doc)->text;
}

void set_text(std::optional<std::string>& field, const YamlNode& v) {
  if (is_string(v)) field = v.text;
  else field.reset();
}

template <class E>
void set_word(std::optional<E>& field, const YamlNode& v) {
  auto text = word_text(v);
  if (!text) return;
  if (auto value = read_word<E>(*text)) field = *value;
}

void set_list(std::vector<std::string>& field, const YamlNode& v) {
  if (is_null(v)) {
    field.clear();
    return;
  }
  if (v.kind != YamlKind::Sequence) return;
  std::vector<std::string> items;
  for (const auto& item : v.items) {
    if (!is_string(item)) return;
    items.push_back(item.text);
  }
  field = std::move(items);
}

using Apply = std::function<void(Frontmatter&, const YamlNode&)>;

struct PatchKey {
  std::string_view name;
  Apply apply;
};

#define TEXT(key, field) PatchKey{key, [](Frontmatter& f, const YamlNode& v) { set_text(f.field, v); }}

const std::vector<PatchKey>& patch_keys() {
  static const std::vector<PatchKey> keys = {
      TEXT("tavrin_session", tavrin_session),
      TEXT("session", tavrin_session),
      TEXT("resume", resume),
      TEXT("agent", agent),
      TEXT("model", model),
      TEXT("claude_model", claude_model),
      TEXT("codex_model", codex_model),
      TEXT("opencode_model", opencode_model),
      TEXT("branch", branch),
      TEXT("tmux_session", tmux_session),
      TEXT("tavrin_mode", tavrin_mode),
      TEXT("mode", tavrin_mode),
      TEXT("response_mode", tavrin_mode),
      PatchKey{"tavrin_format",
               [](Frontmatter& f, const YamlNode& v) {
                 auto text = word_text(v);
                 if (!text) return;
                 if (*text == "append" || *text == "inline") f.tavrin_format = TavrinFormat::Inline;
                 else if (*text == "template") f.tavrin_format = TavrinFormat::Template;
               }},
      PatchKey{"tavrin_write", [](Frontmatter& f, const YamlNode& v) { set_word(f.tavrin_write, v); }},
      TEXT("agent_args", agent_args),
      TEXT("claude_args", claude_args),
      TEXT("codex_args", codex_args),
      TEXT("opencode_args", opencode_args),
      PatchKey{"codex_network_access", [](Frontmatter& f, const YamlNode& v) { set_word(f.codex_network_access, v); }},
      PatchKey{"required_ssh_targets", [](Frontmatter& f, const YamlNode& v) { set_list(f.required_ssh_targets, v); }},
      TEXT("required_ssh_profile", required_ssh_profile),
      PatchKey{"managed_proof",
               [](Frontmatter& f, const YamlNode& v) {
                 if (auto b = as_bool(v)) f.managed_proof = *b;
               }},
      PatchKey{"pending_capture_guard", [](Frontmatter& f, const YamlNode& v) { set_word(f.pending_capture_guard, v); }},
      PatchKey{"pending_done_guard", [](Frontmatter& f, const YamlNode& v) { set_word(f.pending_done_guard, v); }},
      PatchKey{"review_done_guard", [](Frontmatter& f, const YamlNode& v) { set_word(f.review_done_guard, v); }},
      PatchKey{"auto_done",
               [](Frontmatter& f, const YamlNode& v) {
                 if (auto b = as_bool(v)) f.auto_done = *b;
               }},
      PatchKey{"queue",
               [](Frontmatter& f, const YamlNode& v) {
                 if (!is_string(v)) {
                   f.queue.reset();
                   return;
                 }
                 f.queue = v.text;
                 switch (parse_queue_control_word(v.text)) {
                   case QueueControl::Active: f.queue_active = true; break;
                   case QueueControl::Stopped: f.queue_active = false; break;
                   case QueueControl::Unrecognised: break;
                 }
               }},
      PatchKey{"queue_active",
               [](Frontmatter& f, const YamlNode& v) {
                 if (auto b = as_bool(v)) f.queue_active = *b;
                 else f.queue_active.reset();
               }},
      PatchKey{"prompt_presets",
               [](Frontmatter& f, const YamlNode& v) {
                 if (is_null(v)) {
                   f.prompt_presets.clear();
                   return;
                 }
                 if (v.kind != YamlKind::Mapping) return;
                 if (auto presets = read_prompt_presets(v, "prompt_presets")) f.prompt_presets = std::move(*presets);
               }},
      PatchKey{"tavrin_free_text_execution",
               [](Frontmatter& f, const YamlNode& v) { set_word(f.tavrin_free_text_execution, v); }},
      PatchKey{"free_text_execution",
               [](Frontmatter& f, const YamlNode& v) { set_word(f.tavrin_free_text_execution, v); }},
      PatchKey{"tavrin_collaboration", [](Frontmatter& f, const YamlNode& v) { set_word(f.tavrin_collaboration, v); }},
      TEXT("tavrin_security_review", tavrin_security_review),
  };
  return keys;
}

#undef TEXT

}  // namespace

bool is_protected_patch_field(std::string_view key) {
  // A response must not widen its agent's own launch permissions, switch off
  // the guards that check its work, or take over another session's identity.
  static constexpr std::array<std::string_view, 13> kProtected = {
      "agent_args",         "claude_args",        "codex_args",        "opencode_args",
      "codex_network_access", "managed_proof",    "required_ssh_targets", "pending_capture_guard",
      "pending_done_guard", "review_done_guard",  "auto_done",         "tavrin_session",
      "session"};
  for (auto k : kProtected)
    if (k == key) return true;
  return false;
}

Result<FrontmatterPatchResult> apply_frontmatter_patch(std::string_view document, std::string_view patch) {
  auto parsed = parse_document_frontmatter(document);
  if (!parsed) return std::unexpected(std::move(parsed).error());
  Frontmatter fm = std::move(parsed->frontmatter);
  FrontmatterPatchResult result;

  auto doc = parse_single_yaml_document(patch);
  if (doc && *doc && (*doc)->kind == YamlKind::Mapping) {
    for (const auto& [key, value] : (*doc)->entries) {
      std::string name = is_string(key) ? key.text : std::string();
      const PatchKey* found = nullptr;
      if (is_string(key))
        for (const auto& k : patch_keys())
          if (k.name == name) found = &k;
      if (!found) {
        result.notices.push_back("[frontmatter] ignoring unknown patch field: " + name);
        continue;
      }
      if (is_protected_patch_field(name)) {
        result.notices.push_back("[frontmatter] refusing patch field that changes agent permissions or guards: " +
                                 name);
        continue;
      }
      found->apply(fm, value);
    }
  }
  result.text = TAVRIN_TRY(rerender_document_frontmatter(document, fm, parsed->body));
  return result;
}

}  // namespace tavrin::frontmatter
