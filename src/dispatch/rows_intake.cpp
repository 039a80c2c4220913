// Rows of the response intake, repair, diagnosis and server commands
// (`write` to `describe-image`, with `mcp`).

#include <cstdio>
#include <iterator>

#include "dispatch/dispatch_rows.hpp"
#include "dispatch/handler_document_utilities.hpp"
#include "dispatch/handler_editor_integrations.hpp"
#include "dispatch/handler_preflight.hpp"
#include "dispatch/handler_repair.hpp"
#include "dispatch/handler_servers.hpp"
#include "dispatch/handler_session_check.hpp"
#include "dispatch/handler_templates.hpp"
#include "dispatch/handler_turn_bookkeeping.hpp"
#include "dispatch/handler_watch_plan_stream.hpp"
#include "dispatch/handler_workflow.hpp"
#include "dispatch/handler_write_pipeline.hpp"
#include "dispatch/output.hpp"
#include "dispatch/rows.hpp"
#include "dispatch/row_decisions.hpp"
#include "tavrin-base/utf8.hpp"
#include "tavrin-frontmatter/lint_level.hpp"

namespace tavrin::commands::rows {

using frontmatter::Config;
namespace h = handlers;

namespace {

Result<std::optional<h::LintLevel>> lint_level(const std::optional<std::string>& lint) {
  if (!lint) return std::optional<h::LintLevel>();
  h::LintLevel level = TAVRIN_TRY(frontmatter::lint_level_parse(*lint));
  return std::optional<h::LintLevel>(level);
}

Status write_row(const WriteArgs& args, h::WriteEntry entry) {
  auto lint = TAVRIN_TRY(lint_level(args.lint));
  return h::run_write_or_finalize(args, entry, lint, &h::read_response_stdin_or_recover);
}

// The whole of standard input as UTF-8 text.
Result<std::string> read_stdin_text() {
  std::string text;
  char buffer[65536];
  while (true) {
    size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
    text.append(buffer, n);
    if (n < sizeof buffer) break;
  }
  if (std::ferror(stdin)) return fail("standard input could not be read");
  if (!is_valid_utf8(text)) return fail("stream did not contain valid UTF-8");
  return text;
}

std::string_view recovery_kind_name(h::CloseoutRecoveryKind kind) {
  static constexpr std::string_view kNames[] = {
      "clean",
      "open_cycle",
      "missing_response_body",
      "direct_response_patchback",
      "escaped_template_patch",
      "boundary_only_drift",
      "nested_parent_pointer_stale",
      "open_empty_preflight",
      "queue_metadata_drift",
      "recovery_projection_visible_drift",
      "unsafe_user_content_drift",
  };
  return kNames[static_cast<size_t>(kind)];
}

nlohmann::ordered_json template_info_json(const h::TemplateInfoReport& report) {
  nlohmann::ordered_json components = nlohmann::ordered_json::array();
  for (const auto& c : report.components) {
    nlohmann::ordered_json item;
    item["name"] = c.name;
    item["mode"] = c.mode;
    item["content"] = c.content;
    item["line"] = c.line;
    if (c.max_entries) item["max_entries"] = *c.max_entries;
    components.push_back(std::move(item));
  }
  nlohmann::ordered_json out;
  out["template_mode"] = report.template_mode;
  out["components"] = std::move(components);
  return out;
}

}  // namespace

Status run_row(const Write& args, const Config&) {
  return write_row(args.args, args.commit ? h::WriteEntry::kWriteAndCommit : h::WriteEntry::kWrite);
}

Status run_row(const ResponseCheckpoint& args, const Config&) {
  std::string text = TAVRIN_TRY_CTX(read_stdin_text(), "failed to read response checkpoint from stdin");
  return h::response_checkpoint(args.file, text);
}

Status run_row(const SalientCheckpoint& args, const Config&) {
  std::string text = TAVRIN_TRY_CTX(read_stdin_text(), "failed to read salient response from stdin");
  return h::salient_response_checkpoint(args.file, text);
}

Status run_row(const Finalize& args, const Config&) { return write_row(args.args, h::WriteEntry::kRespond); }

Status run_row(const Stream& args, const Config& config) {
  h::StreamOptions options;
  options.file = args.file;
  options.interval_ms = args.interval;
  options.agent = args.agent;
  options.model = args.model;
  options.no_git = args.no_git;
  options.lint = TAVRIN_TRY(lint_level(args.lint));
  options.config = &config;
  return h::stream_generation_start(options, std::make_shared<h::StreamGeneration>());
}

Status run_row(const TemplateInfo& args, const Config&) {
  h::TemplateInfoReport report = TAVRIN_TRY(h::template_info_command(args.file));
  return print_json(template_info_json(report));
}

Status run_row(const Repair& args, const Config&) {
  if (args.apply_recovery) {
    h::CloseoutRecoveryReport report = TAVRIN_TRY(h::closeout_recovery_retire_stale_capture(args.file));
    std::string kind(recovery_kind_name(report.kind));
    switch (report.outcome) {
      case h::CloseoutRecoveryReport::Outcome::kClean:
        print_notice("[repair] " + lossy_text(args.file) + " is clean — no recovery needed");
        break;
      case h::CloseoutRecoveryReport::Outcome::kApplied:
        print_notice("[repair] applied recovery [" + kind + "]: " + report.detail + " for " + lossy_text(args.file));
        break;
      case h::CloseoutRecoveryReport::Outcome::kNotApplied:
        print_notice("[repair] recovery [" + kind + "] not auto-applied: " + report.reason);
        print_notice("[repair] run: " + report.command);
        break;
    }
    return {};
  }
  bool repaired = TAVRIN_TRY(h::repair_command(args.file));
  if (!repaired) print_notice("[repair] No pending response found for " + lossy_text(args.file));
  return {};
}

Status run_row(const Admit& args, const Config&) {
  h::AdmitReport report = TAVRIN_TRY(h::admit_command(args.file));
  return print_json(report);
}

Status run_row(const Preflight& args, const Config&) { return h::preflight_entry(args.file, args.probe); }

Status run_row(const Doctor& args, const Config&) { return h::doctor_command(args); }

Status run_row(const Autofix& args, const Config&) { return h::autofix_command(args); }

Status run_row(const SessionCheck& args, const Config&) {
  return h::session_check_command(args.file, args.codex_final_gate);
}

Status run_row(const Mcp& args, const Config&) {
  return h::mcp_serve_command(std::get<mcp::Serve>(args.command).project_root);
}

Status run_row(const ZedLsp&, const Config&) { return h::zed_lsp_command(); }

Status run_row(const Serve& args, const Config&) { return h::serve_command(args); }

Status run_row(const DescribeImage& args, const Config&) { return h::describe_image_command(args); }

}  // namespace tavrin::commands::rows
