// Rows of the turn, pane, layout, sync, skill and plugin commands (`prompt`
// to `plugin`).

#include "dispatch/dispatch_rows.hpp"
#include "dispatch/handler_commit.hpp"
#include "dispatch/handler_diff_prompt.hpp"
#include "dispatch/handler_document_queue.hpp"
#include "dispatch/handler_document_utilities.hpp"
#include "dispatch/handler_editor_integrations.hpp"
#include "dispatch/handler_orchestration.hpp"
#include "dispatch/handler_projections.hpp"
#include "dispatch/handler_routing.hpp"
#include "dispatch/handler_rules.hpp"
#include "dispatch/handler_run_loop.hpp"
#include "dispatch/handler_session_sync.hpp"
#include "dispatch/handler_tmux_router.hpp"
#include "dispatch/handler_watch_plan_stream.hpp"
#include "dispatch/output.hpp"
#include "dispatch/rows.hpp"
#include "dispatch/row_decisions.hpp"

namespace tavrin::commands::rows {

using frontmatter::Config;
namespace h = handlers;

Status run_row(const Prompt& args, const Config&) {
  if (args.all) return h::prompt_all_command();
  if (!args.file) return fail("FILE required when not using --all");
  if (args.answer) return h::prompt_answer_command(*args.file, *args.answer);
  return h::prompt_run_command(*args.file);
}

Status run_row(const Commit& args, const Config&) { return h::commit_start(args.file); }

Status run_row(const Dedupe& args, const Config&) { return h::dedupe_command(args.file); }

Status run_row(const Cancel& args, const Config&) {
  h::CancelOutcome outcome = TAVRIN_TRY(h::cancel_command(args.file));
  switch (outcome) {
    case h::CancelOutcome::kAbandonedPreflight:
      print_line("[cancel] abandoned orphaned preflight_started cycle; next dispatch starts fresh");
      break;
    case h::CancelOutcome::kNoOpenCycle:
      print_line("[cancel] no open cycle to reclaim");
      break;
    case h::CancelOutcome::kOwnsRealWork:
      print_line(
          "[cancel] open cycle owns real work (advanced past preflight or has a response capture); left intact");
      break;
  }
  return {};
}

Status run_row(const Claim& args, const Config&) { return h::claim_bind_pane_and_scaffold(args); }

Status run_row(const DrainClaim& args, const Config&) {
  // The lease is keyed by the document's path as text.
  std::string key = lossy_text(args.file);
  if (args.release) {
    // The release reports its own failures as warnings.
    TAVRIN_TRY(h::release_drain_owner_lease(key));
    print_line("released drain-owner lease for " + key);
    return {};
  }
  TAVRIN_TRY(h::claim_drain_owner_lease(key, args.owner));
  print_line("claimed drain-owner lease owner=" + args.owner + " for " + key);
  return {};
}

Status run_row(const Focus& args, const Config&) {
  if (args.blocking) return h::focus_pane(args.file, args.pane);
  return h::focus_command(args.file, args.pane);
}

Status run_row(const Layout& args, const Config&) {
  return h::layout_command(args.files, layout_is_vertical(args.split), args.pane, args.window);
}

Status run_row(const Sync& args, const Config&) {
  if (args.columns.empty())
    return fail(
        "sync requires at least one explicit --col; use the editor Sync Tmux Layout or Resync / Fix Sessions action "
        "to publish its exact visible projection");
  if (args.rename && args.focus) TAVRIN_TRY(h::record_rename_debounce(*args.focus, args.window));
  if (!args.no_autostart) return h::sync_run(args.columns, args.window, args.focus);
  return h::sync_command(args.columns, args.window, args.focus, args.exact_visible);
}

Status run_row(const Patch& args, const Config&) { return h::patch_command(args); }

Status run_row(const Watch& args, const Config&) {
  if (args.stop) return h::stop_watch_daemon();
  if (args.status) return h::watch_daemon_status();
  return h::watch_command(args.debounce, args.max_cycles);
}

Status run_row(const Outline& args, const Config&) { return h::outline_command(args.file, args.json); }

Status run_row(const AutoDag& args, const Config&) { return h::auto_dag_command_document(args.file, args.json); }

Status run_row(const Resync& args, const Config&) {
  if (args.fix) return h::resync_finish_turn(args.file, args.session);
  return h::resync_detect_issues(args.file, args.session);
}

Status run_row(const Fix& args, const Config&) { return h::resync_finish_turn(args.file, args.session); }

namespace {

Status skill_install_row(const skill::Install& args) {
  if (args.all) return h::skill_install_command();
  if (args.harness) {
    auto harness = h::parse_harness_name(*args.harness);
    if (!harness)
      return fail("unknown harness '" + *args.harness + "'. Valid: claude, opencode, codex, cursor, generic");
    return h::install_skill_for_harness(*harness);
  }
  bool changed = TAVRIN_TRY(h::install_skill_for_detected_harness());
  if (changed && args.reload) {
    if (*args.reload == "restart") {
      print_line("SKILL_RELOAD=restart");
      print_line("Skill updated. Please restart this session with --resume to reload the skill.");
    } else {
      print_line("SKILL_RELOAD=compact");
      print_line("Skill updated. Please run /compact to reload the updated skill instructions.");
    }
  }
  return {};
}

}  // namespace

Status run_row(const Skill& args, const Config&) {
  if (auto* install = std::get_if<skill::Install>(&args.command)) return skill_install_row(*install);
  return h::skill_check_command();
}

Status run_row(const Plugin& args, const Config&) {
  struct Row {
    Status operator()(const plugin::Install& a) const {
      if (a.all_installed) return h::install_local_jetbrains_packages(a.editor, a.plugins_dir);
      if (a.local) return h::install_local_vsix_build(a.editor, a.plugins_dir);
      return h::install_editor_plugin(a.editor, a.plugins_dir);
    }
    Status operator()(const plugin::Update& a) const { return h::plugin_update_command(a.editor, a.plugins_dir); }
    Status operator()(const plugin::List&) const { return h::plugin_list_command(); }
  };
  return std::visit(Row{}, args.command);
}

}  // namespace tavrin::commands::rows
