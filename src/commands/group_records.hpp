#pragma once
// The records of the nested command groups: one variant per nested command,
// in the order the tree declares them. Each record's `fields` lists its
// fields under the argument ids they are read from.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tavrin::commands {

// The records of `ops`.
namespace ops {

struct Summary {
  static constexpr std::string_view kName = "summary";
  std::optional<std::string> project_root;
  uint64_t limit = 0;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("project_root", project_root);
    v("limit", limit);
    v("json", json);
  }
};

struct Diagnose {
  static constexpr std::string_view kName = "diagnose";
  std::optional<std::string> project_root;
  std::optional<std::string> file;
  std::optional<std::string> cycle_id;
  std::optional<std::string> patch_id;
  std::optional<std::string> session_id;
  uint64_t limit = 0;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("project_root", project_root);
    v("file", file);
    v("cycle_id", cycle_id);
    v("patch_id", patch_id);
    v("session_id", session_id);
    v("limit", limit);
    v("json", json);
  }
};

}  // namespace ops

using OpsCommand = std::variant<ops::Summary, ops::Diagnose>;

// The records of `exchange`.
namespace exchange {

struct List {
  static constexpr std::string_view kName = "list";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct Remove {
  static constexpr std::string_view kName = "remove";
  std::string file;
  std::string id;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("id", id);
  }
};

struct AddResponse {
  static constexpr std::string_view kName = "add-response";
  std::string file;
  std::string header;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("header", header);
  }
};

struct AddPrompt {
  static constexpr std::string_view kName = "add-prompt";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct Move {
  static constexpr std::string_view kName = "move";
  std::string file;
  std::string id;
  std::string anchor;
  bool before = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("id", id);
    v("anchor", anchor);
    v("before", before);
  }
};

}  // namespace exchange

using ExchangeCommand = std::variant<exchange::List, exchange::Remove, exchange::AddResponse, exchange::AddPrompt, exchange::Move>;

// The item commands shared by `backlog` and `icebox`.
namespace tracked {

struct Add {
  static constexpr std::string_view kName = "add";
  std::string item;
  template <typename V>
  void fields(V& v) {
    v("item", item);
  }
};

struct AddGated {
  static constexpr std::string_view kName = "add-gated";
  std::string item;
  template <typename V>
  void fields(V& v) {
    v("item", item);
  }
};

struct Remove {
  static constexpr std::string_view kName = "remove";
  std::string target;
  bool contains = false;
  template <typename V>
  void fields(V& v) {
    v("target", target);
    v("contains", contains);
  }
};

struct Reap {
  static constexpr std::string_view kName = "reap";
  template <typename V>
  void fields(V&) {}
};

struct Backfill {
  static constexpr std::string_view kName = "backfill";
  template <typename V>
  void fields(V&) {}
};

struct Done {
  static constexpr std::string_view kName = "done";
  std::string id;
  template <typename V>
  void fields(V& v) {
    v("id", id);
  }
};

struct Reopen {
  static constexpr std::string_view kName = "reopen";
  std::string id;
  bool queue = false;
  template <typename V>
  void fields(V& v) {
    v("id", id);
    v("queue", queue);
  }
};

struct Edit {
  static constexpr std::string_view kName = "edit";
  std::string id;
  std::string text;
  template <typename V>
  void fields(V& v) {
    v("id", id);
    v("text", text);
  }
};

struct Clear {
  static constexpr std::string_view kName = "clear";
  template <typename V>
  void fields(V&) {}
};

struct Reorder {
  static constexpr std::string_view kName = "reorder";
  std::string ids;
  template <typename V>
  void fields(V& v) {
    v("ids", ids);
  }
};

struct List {
  static constexpr std::string_view kName = "list";
  template <typename V>
  void fields(V&) {}
};

struct ResolveGate {
  static constexpr std::string_view kName = "resolve-gate";
  std::string gate_type;
  template <typename V>
  void fields(V& v) {
    v("gate_type", gate_type);
  }
};

struct SetGateType {
  static constexpr std::string_view kName = "set-gate-type";
  std::string id;
  std::string gate_type;
  template <typename V>
  void fields(V& v) {
    v("id", id);
    v("gate_type", gate_type);
  }
};

struct SetVerify {
  static constexpr std::string_view kName = "set-verify";
  std::string id;
  std::string spec;
  template <typename V>
  void fields(V& v) {
    v("id", id);
    v("spec", spec);
  }
};

}  // namespace tracked

using TrackedItemCommand = std::variant<tracked::Add, tracked::AddGated, tracked::Remove, tracked::Reap, tracked::Backfill, tracked::Done, tracked::Reopen, tracked::Edit, tracked::Clear, tracked::Reorder, tracked::List, tracked::ResolveGate, tracked::SetGateType, tracked::SetVerify>;

// The records of `session`.
namespace session {

struct Set {
  static constexpr std::string_view kName = "set";
  std::string name;
  template <typename V>
  void fields(V& v) {
    v("name", name);
  }
};

struct Status {
  static constexpr std::string_view kName = "status";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct History {
  static constexpr std::string_view kName = "history";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct Attach {
  static constexpr std::string_view kName = "attach";
  std::string file;
  std::optional<std::string> pane;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("pane", pane);
  }
};

struct Restart {
  static constexpr std::string_view kName = "restart-supervisor";
  std::string file;
  bool fresh = false;
  bool force = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("fresh", fresh);
    v("force", force);
  }
};

struct RestartAgent {
  static constexpr std::string_view kName = "restart-agent";
  std::string file;
  bool fresh = false;
  bool force = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("fresh", fresh);
    v("force", force);
  }
};

struct StopAgent {
  static constexpr std::string_view kName = "stop-agent";
  std::string file;
  std::optional<std::string> reason;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("reason", reason);
  }
};

struct Clear {
  static constexpr std::string_view kName = "clear";
  std::optional<std::string> file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct InterruptClear {
  static constexpr std::string_view kName = "interrupt-clear";
  std::string file;
  bool force = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("force", force);
  }
};

struct CancelTurn {
  static constexpr std::string_view kName = "cancel-turn";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct Doctor {
  static constexpr std::string_view kName = "doctor";
  std::string file;
  bool repair = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("repair", repair);
  }
};

struct Debug {
  static constexpr std::string_view kName = "debug";
  std::optional<std::string> file;
  bool human = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("human", human);
  }
};

}  // namespace session

using SessionCommand = std::variant<session::Set, session::Status, session::History, session::Attach, session::Restart, session::RestartAgent, session::StopAgent, session::Clear, session::InterruptClear, session::CancelTurn, session::Doctor, session::Debug>;

// The records of `controller`.
namespace controller {

struct Status {
  static constexpr std::string_view kName = "status";
  std::optional<std::string> project_root;
  bool ensure = false;
  template <typename V>
  void fields(V& v) {
    v("project_root", project_root);
    v("ensure", ensure);
  }
};

struct Serve {
  static constexpr std::string_view kName = "serve";
  std::optional<std::string> project_root;
  std::string launch_mode;
  std::optional<std::string> listen_socket;
  std::optional<uint64_t> controller_generation;
  std::optional<uint32_t> previous_controller_pid;
  std::string handoff_state;
  template <typename V>
  void fields(V& v) {
    v("project_root", project_root);
    v("launch_mode", launch_mode);
    v("listen_socket", listen_socket);
    v("controller_generation", controller_generation);
    v("previous_controller_pid", previous_controller_pid);
    v("handoff_state", handoff_state);
  }
};

struct LaunchDetached {
  static constexpr std::string_view kName = "launch-detached";
  std::optional<std::string> project_root;
  std::string launch_mode;
  std::optional<std::string> listen_socket;
  std::optional<uint64_t> controller_generation;
  std::optional<uint32_t> previous_controller_pid;
  std::string handoff_state;
  template <typename V>
  void fields(V& v) {
    v("project_root", project_root);
    v("launch_mode", launch_mode);
    v("listen_socket", listen_socket);
    v("controller_generation", controller_generation);
    v("previous_controller_pid", previous_controller_pid);
    v("handoff_state", handoff_state);
  }
};

struct Shutdown {
  static constexpr std::string_view kName = "shutdown";
  std::optional<std::string> project_root;
  template <typename V>
  void fields(V& v) {
    v("project_root", project_root);
  }
};

struct Restart {
  static constexpr std::string_view kName = "restart";
  std::optional<std::string> project_root;
  bool force = false;
  template <typename V>
  void fields(V& v) {
    v("project_root", project_root);
    v("force", force);
  }
};

}  // namespace controller

using ControllerCommand = std::variant<controller::Status, controller::Serve, controller::LaunchDetached, controller::Shutdown, controller::Restart>;

// The records of `admin queue`.
namespace admin_queue {

struct Pause {
  static constexpr std::string_view kName = "pause";
  std::optional<std::string> document;
  std::optional<std::string> project_root;
  std::optional<uint64_t> observed_generation;
  std::string reason;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("document", document);
    v("project_root", project_root);
    v("observed_generation", observed_generation);
    v("reason", reason);
    v("json", json);
  }
};

struct Resume {
  static constexpr std::string_view kName = "resume";
  std::optional<std::string> document;
  std::optional<std::string> project_root;
  std::optional<uint64_t> observed_generation;
  std::optional<std::string> reason;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("document", document);
    v("project_root", project_root);
    v("observed_generation", observed_generation);
    v("reason", reason);
    v("json", json);
  }
};

struct Drain {
  static constexpr std::string_view kName = "drain";
  std::string document;
  std::optional<std::string> project_root;
  std::optional<uint64_t> observed_generation;
  std::optional<std::string> until_id;
  std::optional<std::string> reason;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("document", document);
    v("project_root", project_root);
    v("observed_generation", observed_generation);
    v("until_id", until_id);
    v("reason", reason);
    v("json", json);
  }
};

}  // namespace admin_queue

using AdminQueueCommand = std::variant<admin_queue::Pause, admin_queue::Resume, admin_queue::Drain>;

// The records of `admin`.
namespace admin {

struct Inspect {
  static constexpr std::string_view kName = "inspect";
  std::optional<std::string> document;
  std::optional<std::string> session;
  std::optional<std::string> pane;
  std::optional<std::string> project_root;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("document", document);
    v("session", session);
    v("pane", pane);
    v("project_root", project_root);
    v("json", json);
  }
};

struct List {
  static constexpr std::string_view kName = "list";
  std::optional<std::string> project_root;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("project_root", project_root);
    v("json", json);
  }
};

struct Detect {
  static constexpr std::string_view kName = "detect";
  std::optional<std::string> project_root;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("project_root", project_root);
    v("json", json);
  }
};

struct Dashboard {
  static constexpr std::string_view kName = "dashboard";
  std::optional<std::string> project_root;
  bool json = false;
  bool once = false;
  uint64_t interval = 0;
  template <typename V>
  void fields(V& v) {
    v("project_root", project_root);
    v("json", json);
    v("once", once);
    v("interval", interval);
  }
};

struct Queue {
  static constexpr std::string_view kName = "queue";
  AdminQueueCommand command;
  template <typename V>
  void fields(V& v) {
    v.group(command);
  }
};

struct Reap {
  static constexpr std::string_view kName = "reap";
  std::optional<std::string> document;
  bool all_stale = false;
  std::optional<std::string> session;
  std::optional<std::string> pane;
  std::optional<std::string> project_root;
  std::optional<uint64_t> observed_generation;
  std::string reason;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("document", document);
    v("all_stale", all_stale);
    v("session", session);
    v("pane", pane);
    v("project_root", project_root);
    v("observed_generation", observed_generation);
    v("reason", reason);
    v("json", json);
  }
};

struct ReapStaleControllers {
  static constexpr std::string_view kName = "reap-stale-controllers";
  std::optional<std::string> project_root;
  bool dry_run = false;
  template <typename V>
  void fields(V& v) {
    v("project_root", project_root);
    v("dry_run", dry_run);
  }
};

struct Recycle {
  static constexpr std::string_view kName = "recycle";
  std::optional<std::string> target;
  std::optional<std::string> project_root;
  bool all_projects = false;
  bool force = false;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("target", target);
    v("project_root", project_root);
    v("all_projects", all_projects);
    v("force", force);
    v("json", json);
  }
};

struct ReloadLib {
  static constexpr std::string_view kName = "reload-lib";
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("json", json);
  }
};

struct KillSupervisor {
  static constexpr std::string_view kName = "kill-supervisor";
  std::string document;
  std::optional<uint64_t> grace_secs;
  bool dry_run = false;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("document", document);
    v("grace_secs", grace_secs);
    v("dry_run", dry_run);
    v("json", json);
  }
};

struct Handoff {
  static constexpr std::string_view kName = "handoff";
  std::string document;
  std::string to_pane;
  std::optional<std::string> project_root;
  uint64_t observed_generation = 0;
  std::string reason;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("document", document);
    v("to_pane", to_pane);
    v("project_root", project_root);
    v("observed_generation", observed_generation);
    v("reason", reason);
    v("json", json);
  }
};

struct RepairProjection {
  static constexpr std::string_view kName = "repair-projection";
  std::optional<std::string> document;
  std::optional<std::string> project_root;
  std::string projection;
  std::optional<uint64_t> observed_generation;
  std::optional<std::string> reason;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("document", document);
    v("project_root", project_root);
    v("projection", projection);
    v("observed_generation", observed_generation);
    v("reason", reason);
    v("json", json);
  }
};

}  // namespace admin

using AdminCommand = std::variant<admin::Inspect, admin::List, admin::Detect, admin::Dashboard, admin::Queue, admin::Reap, admin::ReapStaleControllers, admin::Recycle, admin::ReloadLib, admin::KillSupervisor, admin::Handoff, admin::RepairProjection>;

// The records of `hook`.
namespace hook {

struct Fire {
  static constexpr std::string_view kName = "fire";
  std::string event;
  std::string file;
  std::optional<std::string> session_id;
  std::optional<std::string> data;
  template <typename V>
  void fields(V& v) {
    v("event", event);
    v("file", file);
    v("session_id", session_id);
    v("data", data);
  }
};

struct Poll {
  static constexpr std::string_view kName = "poll";
  std::string event;
  uint64_t since = 0;
  std::optional<std::string> root;
  template <typename V>
  void fields(V& v) {
    v("event", event);
    v("since", since);
    v("root", root);
  }
};

struct Listen {
  static constexpr std::string_view kName = "listen";
  std::optional<std::string> root;
  template <typename V>
  void fields(V& v) {
    v("root", root);
  }
};

struct Gc {
  static constexpr std::string_view kName = "gc";
  std::optional<std::string> root;
  template <typename V>
  void fields(V& v) {
    v("root", root);
  }
};

struct CheckCallbacks {
  static constexpr std::string_view kName = "check-callbacks";
  std::optional<std::string> root;
  template <typename V>
  void fields(V& v) {
    v("root", root);
  }
};

struct CodexUserPromptSubmit {
  static constexpr std::string_view kName = "codex-user-prompt-submit";
  template <typename V>
  void fields(V&) {}
};

struct CodexStop {
  static constexpr std::string_view kName = "codex-stop";
  template <typename V>
  void fields(V&) {}
};

struct CoinedIdPreToolUse {
  static constexpr std::string_view kName = "coined-id-pre-tool-use";
  template <typename V>
  void fields(V&) {}
};

struct PreflightUserPromptSubmit {
  static constexpr std::string_view kName = "preflight-user-prompt-submit";
  template <typename V>
  void fields(V&) {}
};

}  // namespace hook

using HookCommand = std::variant<hook::Fire, hook::Poll, hook::Listen, hook::Gc, hook::CheckCallbacks, hook::CodexUserPromptSubmit, hook::CodexStop, hook::CoinedIdPreToolUse, hook::PreflightUserPromptSubmit>;

// The records of `jobs`.
namespace jobs {

struct Create {
  static constexpr std::string_view kName = "create";
  std::string file;
  bool operation_doc = false;
  bool audit = false;
  uint64_t budget = 0;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("operation_doc", operation_doc);
    v("audit", audit);
    v("budget", budget);
  }
};

struct List {
  static constexpr std::string_view kName = "list";
  std::string file;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("json", json);
  }
};

struct Status {
  static constexpr std::string_view kName = "status";
  std::string file;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("json", json);
  }
};

struct Collect {
  static constexpr std::string_view kName = "collect";
  std::string file;
  std::optional<std::string> cycle;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("cycle", cycle);
    v("json", json);
  }
};

}  // namespace jobs

using JobsCommand = std::variant<jobs::Create, jobs::List, jobs::Status, jobs::Collect>;

// The records of `memory`.
namespace memory {

struct Index {
  static constexpr std::string_view kName = "index";
  std::string file;
  std::optional<std::string> db;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("db", db);
    v("json", json);
  }
};

struct Search {
  static constexpr std::string_view kName = "search";
  std::string file;
  std::string query;
  std::optional<std::string> db;
  uint64_t limit = 0;
  bool json = false;
  bool rebuild = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("query", query);
    v("db", db);
    v("limit", limit);
    v("json", json);
    v("rebuild", rebuild);
  }
};

}  // namespace memory

using MemoryCommand = std::variant<memory::Index, memory::Search>;

// The records of `queue`.
namespace queue {

struct RecoverLost {
  static constexpr std::string_view kName = "recover-lost";
  std::string file;
  bool json = false;
  uint64_t max_git_versions = 0;
  std::optional<std::string> restore_patch;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("json", json);
    v("max_git_versions", max_git_versions);
    v("restore_patch", restore_patch);
  }
};

struct Sync {
  static constexpr std::string_view kName = "sync";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct Consume {
  static constexpr std::string_view kName = "consume";
  std::string file;
  uint64_t count = 0;
  bool force_disk = false;
  std::optional<std::string> id;
  std::optional<std::string> ack_id;
  std::optional<std::string> ack_text;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("count", count);
    v("force_disk", force_disk);
    v("id", id);
    v("ack_id", ack_id);
    v("ack_text", ack_text);
  }
};

struct PruneNoise {
  static constexpr std::string_view kName = "prune-noise";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

}  // namespace queue

using QueueCommand = std::variant<queue::RecoverLost, queue::Sync, queue::Consume, queue::PruneNoise>;

// The records of `callback`.
namespace callback {

struct Request {
  static constexpr std::string_view kName = "request";
  std::string file;
  std::string operations;
  std::optional<std::string> context;
  uint64_t ttl = 0;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("operations", operations);
    v("context", context);
    v("ttl", ttl);
  }
};

struct Read {
  static constexpr std::string_view kName = "read";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct Respond {
  static constexpr std::string_view kName = "respond";
  std::string file;
  std::string request_id;
  std::string status;
  std::string summary;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("request_id", request_id);
    v("status", status);
    v("summary", summary);
  }
};

struct Gc {
  static constexpr std::string_view kName = "gc";
  std::optional<std::string> root;
  template <typename V>
  void fields(V& v) {
    v("root", root);
  }
};

}  // namespace callback

using CallbackCommand = std::variant<callback::Request, callback::Read, callback::Respond, callback::Gc>;

// The records of `review`.
namespace review {

struct UngateTasks {
  static constexpr std::string_view kName = "ungate-tasks";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct List {
  static constexpr std::string_view kName = "list";
  std::string file;
  std::optional<std::string> gate_type;
  std::optional<std::string> tag;
  bool has_next = false;
  bool no_next = false;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("gate_type", gate_type);
    v("tag", tag);
    v("has_next", has_next);
    v("no_next", no_next);
    v("json", json);
  }
};

}  // namespace review

using ReviewCommand = std::variant<review::UngateTasks, review::List>;

// The records of `plugin`.
namespace plugin {

struct Install {
  static constexpr std::string_view kName = "install";
  std::string editor;
  bool local = false;
  std::optional<std::string> plugins_dir;
  bool all_installed = false;
  template <typename V>
  void fields(V& v) {
    v("editor", editor);
    v("local", local);
    v("plugins_dir", plugins_dir);
    v("all_installed", all_installed);
  }
};

struct Update {
  static constexpr std::string_view kName = "update";
  std::string editor;
  std::optional<std::string> plugins_dir;
  template <typename V>
  void fields(V& v) {
    v("editor", editor);
    v("plugins_dir", plugins_dir);
  }
};

struct List {
  static constexpr std::string_view kName = "list";
  template <typename V>
  void fields(V&) {}
};

}  // namespace plugin

using PluginCommand = std::variant<plugin::Install, plugin::Update, plugin::List>;

// The records of `skill`.
namespace skill {

struct Install {
  static constexpr std::string_view kName = "install";
  std::optional<std::string> reload;
  std::optional<std::string> harness;
  bool all = false;
  template <typename V>
  void fields(V& v) {
    v("reload", reload);
    v("harness", harness);
    v("all", all);
  }
};

struct Check {
  static constexpr std::string_view kName = "check";
  template <typename V>
  void fields(V&) {}
};

}  // namespace skill

using SkillCommand = std::variant<skill::Install, skill::Check>;

// The records of `turn-status`.
namespace turn_status {

struct Active {
  static constexpr std::string_view kName = "active";
  template <typename V>
  void fields(V&) {}
};

struct Idle {
  static constexpr std::string_view kName = "idle";
  template <typename V>
  void fields(V&) {}
};

struct Install {
  static constexpr std::string_view kName = "install";
  std::optional<std::string> dir;
  bool user = false;
  bool tmux = false;
  template <typename V>
  void fields(V& v) {
    v("dir", dir);
    v("user", user);
    v("tmux", tmux);
  }
};

}  // namespace turn_status

using TurnStatusCommand = std::variant<turn_status::Active, turn_status::Idle, turn_status::Install>;

// The records of `mcp`.
namespace mcp {

struct Serve {
  static constexpr std::string_view kName = "serve";
  std::optional<std::string> project_root;
  template <typename V>
  void fields(V& v) {
    v("project_root", project_root);
  }
};

}  // namespace mcp

using McpCommand = std::variant<mcp::Serve>;

}  // namespace tavrin::commands
