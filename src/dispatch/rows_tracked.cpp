// Rows of the hook, tracked-work, review and queue commands (`hook` to
// `resolve-gate`).

#include "dispatch/dispatch_rows.hpp"
#include "dispatch/handler_backlog.hpp"
#include "dispatch/handler_hooks_callbacks.hpp"
#include "dispatch/handler_queue_commands.hpp"
#include "dispatch/handler_workflow.hpp"
#include "dispatch/output.hpp"
#include "dispatch/project_scope.hpp"
#include "dispatch/row_decisions.hpp"
#include "dispatch/rows.hpp"

namespace tavrin::commands::rows {

using frontmatter::Config;
namespace h = handlers;

namespace {

Status check_callbacks_row(const std::optional<std::string>& root) {
  std::vector<h::PendingCallbackSummary> pending = TAVRIN_TRY(h::check_callbacks_command(root));
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& p : pending) {
    nlohmann::ordered_json item;
    item["doc_path"] = p.doc_path;
    item["operations"] = p.operations;
    item["urgency"] = p.urgency;
    list.push_back(std::move(item));
  }
  nlohmann::ordered_json out;
  out["pending_callbacks"] = std::move(list);
  return print_json(out);
}

Status review_ungate_row(const review::UngateTasks& args) {
  h::UngateCounts counts = TAVRIN_TRY(h::review_ungate_tasks(args.file));
  print_line("  scanned review: " + std::to_string(counts.scanned) + " gated item(s)");
  print_line("  added " + std::to_string(counts.added) + " backlog ungate task(s)");
  print_line("  (skipped " + std::to_string(counts.skipped) + " already-tracked)");
  return {};
}

Status review_list_row(const review::List& args) {
  std::vector<h::ReviewListItem> items = TAVRIN_TRY(h::review_list_items(args));
  if (args.json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& item : items) {
      nlohmann::ordered_json entry;
      entry["id"] = item.id;
      if (item.gate_type) entry["gate_type"] = *item.gate_type;
      if (!item.tags.empty()) entry["tags"] = item.tags;
      if (item.next) entry["next"] = *item.next;
      entry["summary"] = item.summary;
      list.push_back(std::move(entry));
    }
    return print_json(list);
  }
  if (items.empty()) {
    print_line("(no gated review items match)");
    return {};
  }
  for (const auto& item : items) {
    std::string line = "#" + item.id;
    if (item.gate_type) line += " [" + *item.gate_type + "]";
    line += "  " + item.summary;
    if (!item.tags.empty()) {
      line += " ";
      for (size_t i = 0; i < item.tags.size(); ++i) line += (i ? " " : "") + item.tags[i];
    }
    print_line(line);
    if (item.next) print_line("    → NEXT: " + *item.next);
  }
  print_line("");
  print_line(std::to_string(items.size()) + " gated review item(s)");
  return {};
}

}  // namespace

Status run_row(const Hook& args, const Config&) {
  struct Row {
    Status operator()(const hook::Fire& a) const { return h::hook_fire_command(a); }
    Status operator()(const hook::Poll& a) const { return h::hook_poll_command(a); }
    // The hook socket listener is not part of this system yet.
    Status operator()(const hook::Listen&) const { return std::unexpected(not_available_here()); }
    Status operator()(const hook::Gc& a) const { return h::hook_gc_command(a.root); }
    Status operator()(const hook::CheckCallbacks& a) const { return check_callbacks_row(a.root); }
    Status operator()(const hook::CodexUserPromptSubmit&) const { return h::codex_user_prompt_submit_hook(); }
    Status operator()(const hook::CodexStop&) const { return h::codex_stop_hook(); }
    Status operator()(const hook::CoinedIdPreToolUse&) const { return h::coined_id_pre_tool_use_hook(); }
    Status operator()(const hook::PreflightUserPromptSubmit&) const { return h::preflight_user_prompt_submit_hook(); }
  };
  return std::visit(Row{}, args.command);
}

Status run_row(const Cleanup& args, const Config&) { return h::cleanup_command(args); }

Status run_row(const Backlog& args, const Config&) { return h::backlog_command(args); }

Status run_row(const Icebox& args, const Config&) { return h::icebox_command(args); }

Status run_row(const Review& args, const Config&) {
  if (auto* ungate = std::get_if<review::UngateTasks>(&args.command)) return review_ungate_row(*ungate);
  return review_list_row(std::get<review::List>(args.command));
}

Status run_row(const Queue& args, const Config&) {
  struct Row {
    Status operator()(const queue::RecoverLost& a) const { return h::queue_recover_lost_command(a); }
    Status operator()(const queue::Sync& a) const { return h::queue_sync(a.file); }
    Status operator()(const queue::Consume& a) const {
      // The first explicit head selector wins; the count and the disk write
      // belong to the plain consume only.
      if (a.id) return h::orphan_queue_head_strike(a.file, *a.id);
      if (a.ack_id) return h::open_id_head_ack(a.file, *a.ack_id);
      if (a.ack_text) return h::queue_consume_ack_text(a.file, *a.ack_text);
      return h::queue_consume_classify(a.file, a.count, a.force_disk);
    }
    Status operator()(const queue::PruneNoise& a) const { return h::queue_noise_prune(a.file); }
  };
  return std::visit(Row{}, args.command);
}

Status run_row(const ResolveGateCmd& args, const Config&) { return h::resolve_gate_command(args.gate_type, args.scope); }

}  // namespace tavrin::commands::rows
