// Rows of the admin commands.

#include <filesystem>
#include <system_error>

#include "dispatch/dispatch_rows.hpp"
#include "dispatch/handler_controller_server.hpp"
#include "dispatch/handler_project_config.hpp"
#include "dispatch/handler_projections.hpp"
#include "dispatch/handler_reports.hpp"
#include "dispatch/handler_run_loop.hpp"
#include "dispatch/handler_workflow.hpp"
#include "dispatch/output.hpp"
#include "dispatch/project_scope.hpp"
#include "dispatch/rows.hpp"
#include "dispatch/row_decisions.hpp"

namespace tavrin::commands::rows {

using frontmatter::Config;
namespace h = handlers;
namespace fs = std::filesystem;

namespace {

std::string number(uint64_t n) { return std::to_string(n); }

std::string handoff_wording(bool force) {
  return force ? "through an immediate two-phase handoff (debounce skipped)" : "through a two-phase handoff";
}

Status queue_row(const admin::Queue& args) {
  h::AdminQueueRequest request;
  struct Fill {
    h::AdminQueueRequest& r;
    void operator()(const admin_queue::Pause& a) const {
      r = {a.document, "pause", a.project_root, a.observed_generation, a.reason, std::nullopt, a.json};
    }
    void operator()(const admin_queue::Resume& a) const {
      r = {a.document, "resume", a.project_root, a.observed_generation, a.reason, std::nullopt, a.json};
    }
    void operator()(const admin_queue::Drain& a) const {
      r = {a.document, "drain", a.project_root, a.observed_generation, a.reason, a.until_id, a.json};
    }
  };
  std::visit(Fill{request}, args.command);
  return h::admin_queue_command(request);
}

Status reap_row(const admin::Reap& args) {
  if (args.all_stale) {
    if (args.document || args.session || args.pane || args.observed_generation)
      return fail(
          "admin reap --all-stale cannot be combined with a document, --session, --pane, or --observed-generation");
    return h::admin_reap_command(args.project_root, args.reason, args.json);
  }
  if (!args.observed_generation) return fail("admin reap requires --observed-generation unless --all-stale is used");
  return h::admin_reap_actor_command(args);
}

Status reap_stale_controllers_row(const admin::ReapStaleControllers& args) {
  std::string root;
  if (args.project_root) {
    root = *args.project_root;
  } else {
    std::string cwd = TAVRIN_TRY(current_folder());
    auto found = TAVRIN_TRY(project_root_from_cwd());
    if (!found) return fail(".tavrin/ project root not found from " + cwd);
    root = *found;
  }
  uint64_t grace = TAVRIN_TRY(h::stale_preparing_controller_secs());
  h::ControllerReapCounts stale = TAVRIN_TRY(h::reap_stale_preparing_controllers(root, grace, args.dry_run, "admin"));
  h::ControllerReapCounts orphaned =
      TAVRIN_TRY(h::reap_orphaned_preparing_controllers(root, grace, args.dry_run, "admin"));
  uint64_t terminated = stale.terminated + orphaned.terminated;
  uint64_t kept = stale.kept + orphaned.kept;
  if (args.dry_run)
    print_line("[admin] reap-stale-controllers (dry-run): " + number(terminated) + " would be terminated, " +
               number(kept) + " kept");
  else
    print_line("[admin] reap-stale-controllers: " + number(terminated) + " terminated, " + number(kept) + " kept");
  return {};
}

Status recycle_all_projects(const admin::Recycle& args) {
  if (args.target || args.project_root)
    return fail("admin recycle --all-projects cannot be combined with FILE_OR_PROJECT_ROOT or --project-root");
  h::RecycleCounts controllers = TAVRIN_TRY(h::recycle_controllers_after_install(args.force));
  h::RecycleCounts supervisors;
  auto fanout = h::fanout_supervisor_recycle_requests(args.force);
  if (fanout)
    supervisors = *fanout;
  else
    print_notice("[tavrin] warning: supervisor recycle fan-out failed: " + fanout.error().single_line());
  if (args.json) {
    nlohmann::json report;
    report["forced"] = args.force;
    report["recycled"] = controllers.marked;
    report["scope"] = "all_projects";
    report["skipped"] = controllers.skipped;
    report["supervisors_marked"] = supervisors.marked;
    report["supervisors_skipped"] = supervisors.skipped;
    return print_compact_json(report);
  }
  print_line(std::string("[admin] recycle (all projects") + (args.force ? ", forced" : "") +
             "): " + number(controllers.marked) + " controller(s) marked to recycle " + handoff_wording(args.force) +
             ", " + number(controllers.skipped) + " skipped; " + number(supervisors.marked) +
             " route-owned supervisor(s) scheduled to recycle at next idle boundary, " + number(supervisors.skipped) +
             " skipped");
  return {};
}

// No controller was marked, so a document target gets its supervisor
// cold-started instead.
bool should_escalate_dead_supervisor(bool marked, const std::optional<std::string>& target) {
  if (marked || !target) return false;
  std::error_code ec;
  if (fs::is_directory(*target, ec)) return false;
  auto status = fs::symlink_status(*target, ec);
  if (fs::is_regular_file(status)) return true;
  if (!fs::exists(status) || fs::is_symlink(status)) return has_extension(*target);
  return false;
}

Status recycle_project(const admin::Recycle& args) {
  if (args.target && args.project_root)
    return fail("admin recycle accepts either FILE_OR_PROJECT_ROOT or --project-root, not both");
  std::string start = args.project_root ? *args.project_root
                      : args.target     ? *args.target
                                        : TAVRIN_TRY(current_folder());
  std::string root = TAVRIN_TRY(h::find_project_root_walk_up(start));
  std::string shown_root = lossy_text(root);
  bool marked = TAVRIN_TRY(h::controller_recycle(root, args.force));
  bool escalate = should_escalate_dead_supervisor(marked, args.target) && h::document_frontmatter_readable(*args.target);
  if (args.json) {
    nlohmann::json report;
    report["escalated_cold_start"] = escalate;
    report["forced"] = args.force;
    report["project_root"] = shown_root;
    report["recycled"] = marked;
    report["scope"] = "project";
    TAVRIN_TRY(print_compact_json(report));
    if (!escalate) return {};
  } else if (marked) {
    print_line(std::string("[admin] recycle") + (args.force ? " (forced)" : "") + ": controller for " + shown_root +
               " marked to recycle " + handoff_wording(args.force));
    return {};
  } else if (!escalate) {
    print_line("[admin] recycle: no running controller for " + shown_root +
               " (nothing to recycle). Pass a session-document path (`tavrin admin recycle <FILE>`) to cold-start its "
               "supervisor automatically.");
    return {};
  }
  print_notice("[admin] recycle: no live controller for " + shown_root +
               " — escalating to a kill+cold-start via `session restart-supervisor " + lossy_text(*args.target) + "`");
  return h::session_restart(*args.target, /*fresh=*/false, args.force, /*agent_only=*/false);
}

Status reload_lib_row(const admin::ReloadLib& args) {
  h::LibraryReloadReport report = TAVRIN_TRY(h::reload_editor_library());
  if (args.json) {
    nlohmann::json out;
    out["delivered"] = report.delivered;
    out["editor_endpoints"] = report.editor_endpoints;
    out["editor_projects"] = report.editor_projects;
    out["failed"] = report.failed;
    out["lib_version"] = report.lib_version;
    out["restart_required"] = report.restart_required;
    return print_compact_json(out);
  }
  print_line("[admin] reload-lib: shared library v" + report.lib_version + " typed reload delivered to " +
             number(report.delivered) + "/" + number(report.editor_endpoints) + " editor endpoints across " +
             number(report.editor_projects) + " projects (" + number(report.restart_required) + " restart required, " +
             number(report.failed) + " unavailable)");
  return {};
}

}  // namespace

Status run_row(const Admin& args, const Config&) {
  struct Row {
    Status operator()(const admin::Inspect& a) const { return h::admin_inspect_command(a); }
    Status operator()(const admin::List& a) const { return h::admin_list_command(a.project_root, a.json); }
    Status operator()(const admin::Detect& a) const { return h::admin_detect_command(a.project_root, a.json); }
    Status operator()(const admin::Dashboard& a) const { return h::admin_dashboard_command(a); }
    Status operator()(const admin::Queue& a) const { return queue_row(a); }
    Status operator()(const admin::Reap& a) const { return reap_row(a); }
    Status operator()(const admin::ReapStaleControllers& a) const { return reap_stale_controllers_row(a); }
    Status operator()(const admin::Recycle& a) const {
      return a.all_projects ? recycle_all_projects(a) : recycle_project(a);
    }
    Status operator()(const admin::ReloadLib& a) const { return reload_lib_row(a); }
    // Killing a route-owned supervisor is not part of this system yet.
    Status operator()(const admin::KillSupervisor&) const { return std::unexpected(not_available_here()); }
    Status operator()(const admin::Handoff& a) const { return h::admin_handoff_command(a); }
    Status operator()(const admin::RepairProjection& a) const { return h::admin_repair_projection_command(a); }
  };
  return std::visit(Row{}, args.command);
}

}  // namespace tavrin::commands::rows
