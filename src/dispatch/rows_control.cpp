// Rows of the callback, session and controller commands.

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "dispatch/dispatch_rows.hpp"
#include "dispatch/handler_controller_server.hpp"
#include "dispatch/handler_document_utilities.hpp"
#include "dispatch/handler_hooks_callbacks.hpp"
#include "dispatch/handler_project_config.hpp"
#include "dispatch/handler_projections.hpp"
#include "dispatch/handler_run_loop.hpp"
#include "dispatch/handler_supervisor_ipc.hpp"
#include "dispatch/output.hpp"
#include "dispatch/project_scope.hpp"
#include "dispatch/rows.hpp"
#include "dispatch/row_decisions.hpp"

namespace tavrin::commands::rows {

using frontmatter::Config;
namespace h = handlers;
namespace fs = std::filesystem;

namespace {

nlohmann::ordered_json callback_request_json(const h::CallbackRequest& request) {
  nlohmann::ordered_json out;
  out["doc_path"] = request.doc_path;
  out["doc_hash"] = request.doc_hash;
  out["operations"] = request.operations;
  out["context"] = request.context ? nlohmann::ordered_json(*request.context) : nlohmann::ordered_json(nullptr);
  out["created_at"] = request.created_at;
  out["ttl_secs"] = request.ttl_secs;
  out["request_id"] = request.request_id;
  return out;
}

Status callback_gc_row(const callback::Gc& args) {
  TAVRIN_TRY(current_folder());
  std::string root;
  if (args.root) {
    root = *args.root;
  } else {
    auto found = TAVRIN_TRY(project_root_from_cwd());
    if (!found) return fail("could not find project root");
    root = *found;
  }
  return h::callback_gc_command(root);
}

// The clear failed because the document's supervisor cannot be reached.
bool supervisor_unreachable(const Error& error) {
  static constexpr std::string_view kSigns[] = {
      "no live supervisor socket for",
      "failed to contact supervisor for",
      "supervisor does not support clear IPC and no live pane is available",
  };
  auto has_sign = [](const std::string& message) {
    for (auto sign : kSigns)
      if (message.find(sign) != std::string::npos) return true;
    return false;
  };
  if (has_sign(error.message())) return true;
  for (const auto& cause : error.causes())
    if (has_sign(cause)) return true;
  return false;
}

// A path that can name a session document: an existing file, or a name with
// an extension; never a folder.
bool may_name_document(const std::string& file) {
  std::error_code ec;
  if (fs::is_directory(file, ec)) return false;
  return fs::is_regular_file(file, ec) || has_extension(file);
}

// Waits while the old supervisor socket still answers, at most eight
// seconds, so the retried clear meets the cold-started supervisor.
void wait_for_old_socket(const std::string& file) {
  std::error_code ec;
  fs::path absolute = fs::canonical(file, ec);
  if (ec) absolute = fs::absolute(file, ec);
  if (!h::document_frontmatter_readable(absolute.string())) return;
  auto root = h::find_project_root_walk_up(absolute.parent_path().string());
  if (!root) return;
  auto socket = h::supervisor_socket_path(*root, absolute.string());
  if (!socket) return;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  while (std::chrono::steady_clock::now() < deadline && h::supervisor_socket_is_live(*socket))
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

}  // namespace

// `session clear FILE`: a clear that meets a dead supervisor cold-starts one
// and retries once.
Status session_clear_command(const std::string& file) {
  auto cleared = h::session_clear(file);
  if (cleared) return {};
  if (!supervisor_unreachable(cleared.error())) return cleared;
  if (!h::document_frontmatter_readable(file) || !may_name_document(file)) return cleared;
  std::string shown = lossy_text(file);
  print_notice("[session] supervisor for " + shown +
               " is dead or unreachable — escalating to a cold-start via `session restart-supervisor " + shown +
               "` before retrying once");
  auto restarted = h::session_restart(file, /*fresh=*/false, /*force=*/false, /*agent_only=*/false);
  if (!restarted)
    return fail(std::move(restarted).error().context("failed to cold-start a supervisor for " + shown +
                                                     " while ensuring one exists"));
  wait_for_old_socket(file);
  return h::session_clear(file);
}

Status run_row(const Callback& args, const Config&) {
  struct Row {
    Status operator()(const callback::Request& a) const {
      h::CallbackRequest request =
          TAVRIN_TRY(h::callback_request_command(a.file, callback_operations(a.operations), a.context, a.ttl));
      return print_json(callback_request_json(request));
    }
    Status operator()(const callback::Read& a) const {
      std::optional<h::CallbackRequest> pending = TAVRIN_TRY(h::callback_read_command(a.file));
      if (pending) return print_json(callback_request_json(*pending));
      print_line("{}");
      print_notice("[callback] no pending request for " + lossy_text(a.file));
      return {};
    }
    Status operator()(const callback::Respond& a) const {
      TAVRIN_TRY(h::callback_respond_command(a));
      print_notice("[callback] response written for request " + a.request_id);
      return {};
    }
    Status operator()(const callback::Gc& a) const { return callback_gc_row(a); }
  };
  return std::visit(Row{}, args.command);
}

Status run_row(const Session& args, const Config&) {
  if (!args.command) return h::show_tmux_session_setting();
  struct Row {
    Status operator()(const session::Set& a) const { return h::session_set_command(a.name); }
    Status operator()(const session::Status& a) const { return h::session_status_command(a.file); }
    Status operator()(const session::History& a) const { return h::session_history_command(a.file); }
    Status operator()(const session::Attach& a) const { return h::session_attach(a.file, a.pane); }
    Status operator()(const session::Restart& a) const {
      return h::session_restart(a.file, a.fresh, a.force, /*agent_only=*/false);
    }
    Status operator()(const session::RestartAgent& a) const {
      return h::session_restart(a.file, a.fresh, a.force, /*agent_only=*/true);
    }
    Status operator()(const session::StopAgent& a) const { return h::session_stop_agent(a.file, a.reason); }
    Status operator()(const session::Clear& a) const {
      if (a.file) return session_clear_command(*a.file);
      return h::clear_tmux_session_setting();
    }
    Status operator()(const session::InterruptClear& a) const { return h::session_interrupt_clear(a.file, a.force); }
    Status operator()(const session::CancelTurn& a) const { return h::session_cancel_turn(a.file); }
    Status operator()(const session::Doctor& a) const { return h::session_doctor(a.file, a.repair); }
    Status operator()(const session::Debug& a) const { return h::session_debug_command(a.file, !a.human); }
  };
  return std::visit(Row{}, *args.command);
}

Status run_row(const Controller& args, const Config&) {
  struct Row {
    Status operator()(const controller::Status& a) const { return h::controller_status_command(a); }
    Status operator()(const controller::Serve& a) const { return h::controller_serve_command(a); }
    Status operator()(const controller::LaunchDetached& a) const { return h::controller_launch_detached(a); }
    Status operator()(const controller::Shutdown& a) const { return h::operator_shutdown(a.project_root); }
    Status operator()(const controller::Restart& a) const { return h::controller_restart(a.project_root, a.force); }
  };
  return std::visit(Row{}, args.command);
}

}  // namespace tavrin::commands::rows
