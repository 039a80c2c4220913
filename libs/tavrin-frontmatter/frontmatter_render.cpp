#include "tavrin-frontmatter/frontmatter_render.hpp"

#include <fmt/format.h>

#include "tavrin-base/utf8.hpp"
#include "tavrin-frontmatter/yaml_emit.hpp"

namespace tavrin::frontmatter {
namespace {

namespace ye = yaml_emit;

struct Writer {
  std::string out;

  void text(std::string_view key, const std::optional<std::string>& v, int indent = 0) {
    if (v) ye::text_entry(out, indent, key, *v);
  }
  void boolean(std::string_view key, const std::optional<bool>& v, int indent = 0) {
    if (v) ye::raw_entry(out, indent, key, *v ? "true" : "false");
  }
  template <class T>
  void number(std::string_view key, const std::optional<T>& v, int indent = 0) {
    if (v) ye::raw_entry(out, indent, key, fmt::format("{}", static_cast<std::uint64_t>(*v)));
  }
  template <class E>
  void word_entry(std::string_view key, const std::optional<E>& v) {
    if (v) ye::text_entry(out, 0, key, word(*v));
  }
  void list(std::string_view key, const std::vector<std::string>& items, int indent = 0) {
    if (items.empty()) return;
    ye::open_entry(out, indent, key);
    for (const auto& item : items) ye::text_item(out, indent, item);
  }
  void pipeline(const TavrinPipeline& p, int indent) {
    text("turn_id", p.turn_id, indent);
    text("run_id", p.run_id, indent);
    text("step", p.step, indent);
    text("queue_task_id", p.queue_task_id, indent);
  }
};

}  // namespace

std::string render_pipeline_yaml(const TavrinPipeline& pipeline) {
  Writer w;
  if (pipeline.empty()) return "{}\n";
  ye::open_entry(w.out, 0, "tavrin_pipeline");
  w.pipeline(pipeline, 2);
  return w.out;
}

std::string render_frontmatter_yaml(const Frontmatter& fm) {
  Writer w;
  w.out.reserve(128);
  w.text("tavrin_session", fm.tavrin_session);
  w.text("resume", fm.resume);
  w.text("agent", fm.agent);
  w.text("model", fm.model);
  w.text("claude_model", fm.claude_model);
  w.text("codex_model", fm.codex_model);
  w.text("opencode_model", fm.opencode_model);
  w.text("branch", fm.branch);
  w.text("tmux_session", fm.tmux_session);
  w.text("tavrin_mode", fm.tavrin_mode);
  w.word_entry("tavrin_format", fm.tavrin_format);
  w.word_entry("tavrin_write", fm.tavrin_write);
  if (fm.tavrin_stream) {
    const StreamConfig& s = *fm.tavrin_stream;
    if (s == StreamConfig{}) {
      ye::raw_entry(w.out, 0, "tavrin_stream", "{}");
    } else {
      ye::open_entry(w.out, 0, "tavrin_stream");
      w.number("interval", s.interval, 2);
      w.boolean("strip_ansi", s.strip_ansi, 2);
      w.text("target", s.target, 2);
      w.boolean("thinking", s.thinking, 2);
      w.text("thinking_target", s.thinking_target, 2);
      w.number("max_lines", s.max_lines, 2);
    }
  }
  w.text("agent_args", fm.agent_args);
  w.text("claude_args", fm.claude_args);
  w.text("codex_args", fm.codex_args);
  w.text("opencode_args", fm.opencode_args);
  w.word_entry("codex_network_access", fm.codex_network_access);
  w.list("required_ssh_targets", fm.required_ssh_targets);
  w.text("required_ssh_profile", fm.required_ssh_profile);
  w.boolean("managed_proof", fm.managed_proof);
  w.number("managed_proof_max_attempts", fm.managed_proof_max_attempts);
  w.number("managed_proof_retry_backoff_secs", fm.managed_proof_retry_backoff_secs);
  w.number("managed_proof_probe_timeout_secs", fm.managed_proof_probe_timeout_secs);
  w.boolean("no_mcp", fm.no_mcp);
  w.boolean("enable_tool_search", fm.enable_tool_search);
  w.number("tavrin_debounce", fm.tavrin_debounce);
  w.list("links", fm.links);
  w.number("tavrin_auto_compact", fm.tavrin_auto_compact);
  w.boolean("tavrin_queue_context_reset", fm.tavrin_queue_context_reset);
  w.boolean("tavrin_per_component_convergence", fm.tavrin_per_component_convergence);
  w.boolean("tavrin_gate_autoverify", fm.tavrin_gate_autoverify);
  w.number("tavrin_clear_threshold", fm.tavrin_clear_threshold);
  w.boolean("tavrin_supervisor_auto_recycle", fm.tavrin_supervisor_auto_recycle);
  w.boolean("tavrin_agent_change_restart", fm.tavrin_agent_change_restart);
  w.boolean("tavrin_supervisor_auto_install", fm.tavrin_supervisor_auto_install);
  w.boolean("tavrin_dogfood", fm.tavrin_dogfood);
  w.word_entry("tavrin_model_tier", fm.tavrin_model_tier);
  w.word_entry("pending_capture_guard", fm.pending_capture_guard);
  w.word_entry("pending_done_guard", fm.pending_done_guard);
  w.word_entry("review_done_guard", fm.review_done_guard);
  w.boolean("auto_done", fm.auto_done);
  w.word_entry("tavrin_lint_dialect", fm.tavrin_lint_dialect);
  if (!fm.hooks.empty()) {
    ye::open_entry(w.out, 0, "hooks");
    for (const auto& [event, commands] : fm.hooks) {
      if (commands.empty()) ye::raw_entry(w.out, 2, event, "[]");
      else w.list(event, commands, 2);
    }
  }
  if (!fm.env.empty()) {
    ye::open_entry(w.out, 0, "env");
    for (const auto& [name, value] : fm.env) {
      if (value) ye::text_entry(w.out, 2, name, *value);
      else ye::raw_entry(w.out, 2, name, "null");
    }
  }
  if (!fm.prompt_presets.empty()) {
    ye::open_entry(w.out, 0, "prompt_presets");
    for (const auto& [name, prompt] : fm.prompt_presets) ye::text_entry(w.out, 2, name, prompt);
  }
  w.word_entry("tavrin_free_text_execution", fm.tavrin_free_text_execution);
  w.text("tavrin_dispatch", fm.tavrin_dispatch);
  w.boolean("tavrin_env_inherit", fm.tavrin_env_inherit);
  w.text("tavrin_cwd", fm.tavrin_cwd);
  w.text("queue", fm.queue);
  w.number("tavrin_queue_prompt_echo_max_chars", fm.tavrin_queue_prompt_echo_max_chars);
  w.word_entry("tavrin_collaboration", fm.tavrin_collaboration);
  w.text("tavrin_security_review", fm.tavrin_security_review);
  if (!fm.tavrin_pipeline.empty()) {
    ye::open_entry(w.out, 0, "tavrin_pipeline");
    w.pipeline(fm.tavrin_pipeline, 2);
  }
  if (w.out.empty()) return "{}\n";
  return std::move(w.out);
}

Result<std::string> render_document_with_frontmatter(const Frontmatter& fm, std::string_view body,
                                                     std::string_view kept_lines) {
  std::string yaml;
  if (fm.queue_active) {
    // queue_active is never written: it becomes the queue word unless a word
    // is already set, which wins.
    Frontmatter copy = fm;
    if (!copy.queue) copy.queue = *copy.queue_active ? "start" : "stop";
    copy.queue_active.reset();
    yaml = render_frontmatter_yaml(copy);
  } else {
    yaml = render_frontmatter_yaml(fm);
  }
  // A block that is not UTF-8 would never read back; refuse to produce it.
  if (!is_valid_utf8(yaml)) return fail("cannot write frontmatter: a value is not valid UTF-8");
  // The empty record's "{}" would turn the kept lines into a second mapping.
  if (!kept_lines.empty() && yaml == "{}\n") yaml.clear();
  std::string out;
  out.reserve(yaml.size() + kept_lines.size() + body.size() + 8);
  out += "---\n";
  out += yaml;
  out += kept_lines;
  out += "---\n";
  out.append(body);
  return out;
}

Result<std::string> rerender_document_frontmatter(std::string_view document, const Frontmatter& fm,
                                                  std::string_view body) {
  auto split = TAVRIN_TRY(split_frontmatter_block(document));
  const std::string kept = split ? unknown_frontmatter_lines(split->yaml) : std::string();
  std::string plain = TAVRIN_TRY(render_document_with_frontmatter(fm, body));
  if (kept.empty()) return plain;
  std::string with_kept = TAVRIN_TRY(render_document_with_frontmatter(fm, body, kept));
  // A block the line scan cannot take apart (a flow mapping, say) could
  // come out unreadable, or reading differently; then the record alone is
  // written, as before there were kept lines.
  auto reread = parse_document_frontmatter(with_kept);
  auto expected = parse_document_frontmatter(plain);
  if (!reread || !expected || !(reread->frontmatter == expected->frontmatter)) return plain;
  return with_kept;
}

}  // namespace tavrin::frontmatter
