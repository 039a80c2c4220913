// Rows of the document, history, set-up and start commands (`run` to
// `route`, with `ops` and `exchange`).

#include <algorithm>
#include <cctype>

#include "dispatch/dispatch_rows.hpp"
#include "dispatch/handler_commit.hpp"
#include "dispatch/handler_controller_server.hpp"
#include "dispatch/handler_diff_prompt.hpp"
#include "dispatch/handler_document_utilities.hpp"
#include "dispatch/handler_reports.hpp"
#include "dispatch/handler_routing.hpp"
#include "dispatch/handler_rules.hpp"
#include "dispatch/handler_run_loop.hpp"
#include "dispatch/handler_start_runtime.hpp"
#include "dispatch/handler_workflow.hpp"
#include "dispatch/output.hpp"
#include "dispatch/rows.hpp"
#include "dispatch/row_decisions.hpp"

namespace tavrin::commands::rows {

using frontmatter::Config;
namespace h = handlers;

Status run_row(const Run& args, const Config& config) { return h::run_with_queue_continuation(args, config); }

Status run_row(const History& args, const Config&) {
  if (args.restore) return h::history_restore_command(args.file, *args.restore);
  return h::history_list_command(args.file);
}

Status run_row(const Log& args, const Config&) { return h::log_command(args.file); }

Status run_row(const Ops& args, const Config&) {
  if (auto* summary = std::get_if<ops::Summary>(&args.command)) return h::ops_summary_command(*summary);
  return h::ops_diagnose_command(std::get<ops::Diagnose>(args.command));
}

Status run_row(const VerifyOpCapture& args, const Config&) {
  return h::verify_op_capture_command(args.file, args.expect_cafe_demo);
}

Status run_row(const Show& args, const Config&) { return h::show_command(args); }

Status run_row(const Init& args, const Config& config) { return h::init_command(args, config); }

Status run_row(const Install& args, const Config&) { return h::install_command(args); }

Status run_row(const Diff& args, const Config&) {
  // The historical diff ignores --wait; the preview ignores --to.
  if (args.from) return h::historical_diff_command(args.file, *args.from, args.to.value_or("HEAD"));
  return h::diff_command(args.file, args.wait);
}

Status run_row(const Exchange& args, const Config&) {
  struct Row {
    Status operator()(const exchange::List& a) const { return h::exchange_list_command(a.file); }
    Status operator()(const exchange::Remove& a) const { return h::exchange_remove_command(a.file, a.id); }
    Status operator()(const exchange::AddResponse& a) const {
      return h::exchange_add_response_command(a.file, a.header);
    }
    Status operator()(const exchange::AddPrompt& a) const { return h::exchange_add_prompt_command(a.file); }
    Status operator()(const exchange::Move& a) const { return h::exchange_move_command(a); }
  };
  return std::visit(Row{}, args.command);
}

Status run_row(const Reset& args, const Config&) { return h::reset_command(args); }

Status run_row(const Clean& args, const Config&) { return h::clean_command(args.file, args.archive); }

Status run_row(const AuditDocs& args, const Config&) { return h::audit_docs_command(args.root); }

Status run_row(const Gc& args, const Config&) {
  uint64_t grace = TAVRIN_TRY(h::stale_preparing_controller_secs());
  h::GcAgePolicy policy{std::chrono::seconds(3600), std::chrono::seconds(3600), std::chrono::seconds(grace)};
  h::GcCounts counts = TAVRIN_TRY(h::gc_state_folder(args.root, args.dry_run, policy));
  if (args.dry_run)
    print_notice("[gc] Dry run: " + std::to_string(counts.deleted) + " files would be deleted, " +
                 std::to_string(counts.kept) + " kept");
  return {};
}

Status run_row(const Checkpoint& args, const Config&) { return h::restore_recovery_checkpoint(args); }

Status run_row(const Start& args, const Config&) {
  h::StartRequest request;
  request.file = args.file;
  request.force = args.force;
  request.route_owned = args.route_owned;
  request.reap_policy = args.route_owned_reap_policy;
  request.resume = resume_choice(args.fresh, args.resume);
  return h::start_runtime(request);
}

Status run_row(const Route& args, const Config&) {
  Route capped = args;
  if (capped.wait_for_ready) capped.wait_for_ready = std::min<uint64_t>(*capped.wait_for_ready, kRouteReadyWaitCapSecs);
  return h::route_command(capped);
}

}  // namespace tavrin::commands::rows
