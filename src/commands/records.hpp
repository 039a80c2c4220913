#pragma once
// Typed records of a parsed command line: one record per top-level command,
// whose fields are read from the parsed values under the argument ids of the
// command tree (`fields` lists them in declaration order).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "commands/group_records.hpp"
#include "commands/value_sets.hpp"
#include "commands/write_args.hpp"

namespace tavrin::commands {

struct Run {
  static constexpr std::string_view kName = "run";
  std::string file;
  bool branch = false;
  std::optional<std::string> agent;
  std::optional<std::string> model;
  bool dry_run = false;
  bool no_git = false;
  bool force_disk = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("branch", branch);
    v("agent", agent);
    v("model", model);
    v("dry_run", dry_run);
    v("no_git", no_git);
    v("force_disk", force_disk);
  }
};

struct History {
  static constexpr std::string_view kName = "history";
  std::string file;
  std::optional<std::string> restore;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("restore", restore);
  }
};

struct Log {
  static constexpr std::string_view kName = "log";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct Ops {
  static constexpr std::string_view kName = "ops";
  OpsCommand command;
  template <typename V>
  void fields(V& v) {
    v.group(command);
  }
};

struct VerifyOpCapture {
  static constexpr std::string_view kName = "verify-op-capture";
  std::string file;
  bool expect_cafe_demo = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("expect_cafe_demo", expect_cafe_demo);
  }
};

struct Show {
  static constexpr std::string_view kName = "show";
  std::string file;
  std::optional<uint64_t> back;
  std::optional<uint64_t> at;
  std::optional<std::string> tag;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("back", back);
    v("at", at);
    v("tag", tag);
  }
};

struct Init {
  static constexpr std::string_view kName = "init";
  std::optional<std::string> file;
  std::optional<std::string> title;
  std::optional<std::string> agent;
  std::optional<std::string> mode;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("title", title);
    v("agent", agent);
    v("mode", mode);
  }
};

struct Install {
  static constexpr std::string_view kName = "install";
  std::optional<std::string> editor;
  bool skip_prereqs = false;
  bool skip_plugins = false;
  template <typename V>
  void fields(V& v) {
    v("editor", editor);
    v("skip_prereqs", skip_prereqs);
    v("skip_plugins", skip_plugins);
  }
};

struct Diff {
  static constexpr std::string_view kName = "diff";
  std::string file;
  bool wait = false;
  std::optional<std::string> from;
  std::optional<std::string> to;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("wait", wait);
    v("from", from);
    v("to", to);
  }
};

struct Exchange {
  static constexpr std::string_view kName = "exchange";
  ExchangeCommand command;
  template <typename V>
  void fields(V& v) {
    v.group(command);
  }
};

struct Reset {
  static constexpr std::string_view kName = "reset";
  std::string file;
  bool from_current = false;
  bool preserve_session = false;
  bool force_disk = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("from_current", from_current);
    v("preserve_session", preserve_session);
    v("force_disk", force_disk);
  }
};

struct Clean {
  static constexpr std::string_view kName = "clean";
  std::string file;
  bool archive = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("archive", archive);
  }
};

struct AuditDocs {
  static constexpr std::string_view kName = "audit-docs";
  std::optional<std::string> root;
  template <typename V>
  void fields(V& v) {
    v("root", root);
  }
};

struct Gc {
  static constexpr std::string_view kName = "gc";
  std::optional<std::string> root;
  bool dry_run = false;
  template <typename V>
  void fields(V& v) {
    v("root", root);
    v("dry_run", dry_run);
  }
};

struct Checkpoint {
  static constexpr std::string_view kName = "checkpoint";
  std::string file;
  std::optional<std::string> restore;
  std::optional<std::string> diff;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("restore", restore);
    v("diff", diff);
  }
};

struct Start {
  static constexpr std::string_view kName = "start";
  std::string file;
  bool force = false;
  std::optional<std::string> resume;
  bool fresh = false;
  bool route_owned = false;
  RouteOwnedReapPolicy route_owned_reap_policy = RouteOwnedReapPolicy::kAuto;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("force", force);
    v("resume", resume);
    v("fresh", fresh);
    v("route_owned", route_owned);
    v("route_owned_reap_policy", route_owned_reap_policy);
  }
};

struct Route {
  static constexpr std::string_view kName = "route";
  std::string file;
  bool dispatch_only = false;
  bool plain_trigger = false;
  std::optional<std::string> pane;
  std::vector<std::string> cols;
  std::optional<std::string> focus;
  uint64_t debounce = 0;
  std::optional<uint64_t> wait_for_ready;
  bool force_disk = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("dispatch_only", dispatch_only);
    v("plain_trigger", plain_trigger);
    v("pane", pane);
    v("cols", cols);
    v("focus", focus);
    v("debounce", debounce);
    v("wait_for_ready", wait_for_ready);
    v("force_disk", force_disk);
  }
};

struct Prompt {
  static constexpr std::string_view kName = "prompt";
  std::optional<std::string> file;
  std::optional<uint64_t> answer;
  bool all = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("answer", answer);
    v("all", all);
  }
};

struct Commit {
  static constexpr std::string_view kName = "commit";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct Dedupe {
  static constexpr std::string_view kName = "dedupe";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct Cancel {
  static constexpr std::string_view kName = "cancel";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct Claim {
  static constexpr std::string_view kName = "claim";
  std::string file;
  std::optional<std::string> position;
  std::optional<std::string> pane;
  std::optional<std::string> window;
  bool force = false;
  bool isolate = false;
  bool new_pane = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("position", position);
    v("pane", pane);
    v("window", window);
    v("force", force);
    v("isolate", isolate);
    v("new_pane", new_pane);
  }
};

struct DrainClaim {
  static constexpr std::string_view kName = "drain-claim";
  std::string file;
  std::string owner;
  bool release = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("owner", owner);
    v("release", release);
  }
};

struct Focus {
  static constexpr std::string_view kName = "focus";
  std::string file;
  std::optional<std::string> pane;
  bool blocking = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("pane", pane);
    v("blocking", blocking);
  }
};

struct Layout {
  static constexpr std::string_view kName = "layout";
  std::vector<std::string> files;
  std::string split;
  std::optional<std::string> pane;
  std::optional<std::string> window;
  template <typename V>
  void fields(V& v) {
    v("files", files);
    v("split", split);
    v("pane", pane);
    v("window", window);
  }
};

struct Sync {
  static constexpr std::string_view kName = "sync";
  std::vector<std::string> columns;
  std::optional<std::string> window;
  std::optional<std::string> focus;
  bool rename = false;
  bool no_autostart = false;
  bool exact_visible = false;
  template <typename V>
  void fields(V& v) {
    v("columns", columns);
    v("window", window);
    v("focus", focus);
    v("rename", rename);
    v("no_autostart", no_autostart);
    v("exact_visible", exact_visible);
  }
};

struct Patch {
  static constexpr std::string_view kName = "patch";
  std::string file;
  std::string component;
  PatchMode mode = PatchMode::kReplace;
  std::optional<std::string> content;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("component", component);
    v("mode", mode);
    v("content", content);
  }
};

struct Watch {
  static constexpr std::string_view kName = "watch";
  bool stop = false;
  bool status = false;
  uint64_t debounce = 0;
  uint32_t max_cycles = 0;
  template <typename V>
  void fields(V& v) {
    v("stop", stop);
    v("status", status);
    v("debounce", debounce);
    v("max_cycles", max_cycles);
  }
};

struct Outline {
  static constexpr std::string_view kName = "outline";
  std::string file;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("json", json);
  }
};

struct AutoDag {
  static constexpr std::string_view kName = "auto-dag";
  std::string file;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("json", json);
  }
};

struct Resync {
  static constexpr std::string_view kName = "resync";
  std::optional<std::string> file;
  bool fix = false;
  std::optional<std::string> session;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("fix", fix);
    v("session", session);
  }
};

struct Fix {
  static constexpr std::string_view kName = "fix";
  std::optional<std::string> file;
  std::optional<std::string> session;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("session", session);
  }
};

struct Skill {
  static constexpr std::string_view kName = "skill";
  SkillCommand command;
  template <typename V>
  void fields(V& v) {
    v.group(command);
  }
};

struct Plugin {
  static constexpr std::string_view kName = "plugin";
  PluginCommand command;
  template <typename V>
  void fields(V& v) {
    v.group(command);
  }
};

struct Write {
  static constexpr std::string_view kName = "write";
  WriteArgs args;
  bool commit = false;
  template <typename V>
  void fields(V& v) {
    args.fields(v);
    v("commit", commit);
  }
};

struct ResponseCheckpoint {
  static constexpr std::string_view kName = "response-checkpoint";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct SalientCheckpoint {
  static constexpr std::string_view kName = "salient-checkpoint";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct Finalize {
  static constexpr std::string_view kName = "respond";
  WriteArgs args;
  template <typename V>
  void fields(V& v) {
    args.fields(v);
  }
};

struct Stream {
  static constexpr std::string_view kName = "stream";
  std::string file;
  uint64_t interval = 0;
  std::optional<std::string> agent;
  std::optional<std::string> model;
  bool no_git = false;
  std::optional<std::string> lint;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("interval", interval);
    v("agent", agent);
    v("model", model);
    v("no_git", no_git);
    v("lint", lint);
  }
};

struct TemplateInfo {
  static constexpr std::string_view kName = "template-info";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct Repair {
  static constexpr std::string_view kName = "repair";
  std::string file;
  bool apply_recovery = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("apply_recovery", apply_recovery);
  }
};

struct Admit {
  static constexpr std::string_view kName = "admit";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct Preflight {
  static constexpr std::string_view kName = "preflight";
  std::string file;
  bool probe = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("probe", probe);
  }
};

struct Doctor {
  static constexpr std::string_view kName = "doctor";
  std::string file;
  std::optional<std::string> preflight_json;
  std::optional<std::string> session_check_json;
  uint64_t limit = 0;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("preflight_json", preflight_json);
    v("session_check_json", session_check_json);
    v("limit", limit);
    v("json", json);
  }
};

struct Autofix {
  static constexpr std::string_view kName = "autofix";
  std::string file;
  std::optional<std::string> preflight_json;
  std::optional<std::string> session_check_json;
  uint64_t limit = 0;
  bool apply = false;
  bool dry_run = false;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("preflight_json", preflight_json);
    v("session_check_json", session_check_json);
    v("limit", limit);
    v("apply", apply);
    v("dry_run", dry_run);
    v("json", json);
  }
};

struct SessionCheck {
  static constexpr std::string_view kName = "session-check";
  std::string file;
  bool codex_final_gate = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("codex_final_gate", codex_final_gate);
  }
};

struct Mcp {
  static constexpr std::string_view kName = "mcp";
  McpCommand command;
  template <typename V>
  void fields(V& v) {
    v.group(command);
  }
};

struct ZedLsp {
  static constexpr std::string_view kName = "zed-lsp";
  template <typename V>
  void fields(V&) {}
};

struct Serve {
  static constexpr std::string_view kName = "serve";
  std::optional<std::string> file;
  std::optional<std::string> host;
  std::optional<uint16_t> port;
  std::optional<std::string> auth_token;
  std::optional<std::string> read_only_token;
  std::optional<std::string> tls_cert;
  std::optional<std::string> tls_key;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("host", host);
    v("port", port);
    v("auth_token", auth_token);
    v("read_only_token", read_only_token);
    v("tls_cert", tls_cert);
    v("tls_key", tls_key);
  }
};

struct DescribeImage {
  static constexpr std::string_view kName = "describe-image";
  std::string image;
  std::optional<std::string> provider;
  std::optional<std::string> model;
  std::optional<std::string> api_key;
  std::optional<std::string> prompt;
  template <typename V>
  void fields(V& v) {
    v("image", image);
    v("provider", provider);
    v("model", model);
    v("api_key", api_key);
    v("prompt", prompt);
  }
};

struct Read {
  static constexpr std::string_view kName = "read";
  std::string file;
  std::optional<std::string> component;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("component", component);
  }
};

struct ResponseToc {
  static constexpr std::string_view kName = "response-toc";
  std::string file;
  std::optional<std::string> backlog_id;
  std::optional<std::string> query;
  uint64_t limit = 0;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("backlog_id", backlog_id);
    v("query", query);
    v("limit", limit);
    v("json", json);
  }
};

struct ResponseFetch {
  static constexpr std::string_view kName = "response-fetch";
  std::string file;
  std::string locator;
  uint64_t before = 0;
  uint64_t after = 0;
  bool json = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("locator", locator);
    v("before", before);
    v("after", after);
    v("json", json);
  }
};

struct ArchiveIndex {
  static constexpr std::string_view kName = "archive-index";
  std::string file;
  bool rebuild = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("rebuild", rebuild);
  }
};

struct ArchiveSearch {
  static constexpr std::string_view kName = "archive-search";
  std::string file;
  std::optional<std::string> query;
  std::optional<std::string> backlog_id;
  std::optional<std::string> session;
  uint64_t limit = 0;
  bool json = false;
  bool rebuild = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("query", query);
    v("backlog_id", backlog_id);
    v("session", session);
    v("limit", limit);
    v("json", json);
    v("rebuild", rebuild);
  }
};

struct Memory {
  static constexpr std::string_view kName = "memory";
  MemoryCommand command;
  template <typename V>
  void fields(V& v) {
    v.group(command);
  }
};

struct Compact {
  static constexpr std::string_view kName = "compact";
  std::string file;
  std::optional<uint64_t> keep;
  std::optional<std::string> component;
  std::optional<std::string> message;
  std::optional<std::string> tag;
  bool commit = false;
  bool force_disk = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("keep", keep);
    v("component", component);
    v("message", message);
    v("tag", tag);
    v("commit", commit);
    v("force_disk", force_disk);
  }
};

struct Convert {
  static constexpr std::string_view kName = "convert";
  std::string file;
  std::optional<TavrinMode> mode;
  std::optional<TavrinFormat> tavrin_format;
  std::optional<TavrinWrite> tavrin_write;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("mode", mode);
    v("tavrin_format", tavrin_format);
    v("tavrin_write", tavrin_write);
  }
};

struct ResumeId {
  static constexpr std::string_view kName = "resume-id";
  std::string file;
  std::string id;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("id", id);
  }
};

struct Mode {
  static constexpr std::string_view kName = "mode";
  std::string file;
  std::optional<std::string> set;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("set", set);
  }
};

struct Claims {
  static constexpr std::string_view kName = "claims";
  template <typename V>
  void fields(V&) {}
};

struct Parallel {
  static constexpr std::string_view kName = "parallel";
  std::string file;
  std::vector<std::string> tasks_explicit;
  std::optional<std::string> model;
  bool no_git = false;
  bool no_worktree = false;
  uint64_t timeout = 0;
  bool dry_run = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("tasks_explicit", tasks_explicit);
    v("model", model);
    v("no_git", no_git);
    v("no_worktree", no_worktree);
    v("timeout", timeout);
    v("dry_run", dry_run);
  }
};

struct Orchestrate {
  static constexpr std::string_view kName = "orchestrate";
  std::string file;
  OrchestrateMode mode = OrchestrateMode::kSequential;
  std::vector<std::string> tasks_explicit;
  std::optional<std::string> from_file;
  bool from_exchange = false;
  bool from_queue = false;
  std::optional<std::string> resume_schedule;
  std::optional<std::string> agent;
  std::optional<std::string> model;
  bool no_git = false;
  bool no_worktree = false;
  uint64_t timeout = 0;
  bool dry_run = false;
  bool plan = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("mode", mode);
    v("tasks_explicit", tasks_explicit);
    v("from_file", from_file);
    v("from_exchange", from_exchange);
    v("from_queue", from_queue);
    v("resume_schedule", resume_schedule);
    v("agent", agent);
    v("model", model);
    v("no_git", no_git);
    v("no_worktree", no_worktree);
    v("timeout", timeout);
    v("dry_run", dry_run);
    v("plan", plan);
  }
};

struct Autoclaim {
  static constexpr std::string_view kName = "autoclaim";
  template <typename V>
  void fields(V&) {}
};

struct TurnStatus {
  static constexpr std::string_view kName = "turn-status";
  TurnStatusCommand command;
  template <typename V>
  void fields(V& v) {
    v.group(command);
  }
};

struct Plan {
  static constexpr std::string_view kName = "plan";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct Jobs {
  static constexpr std::string_view kName = "jobs";
  JobsCommand command;
  template <typename V>
  void fields(V& v) {
    v.group(command);
  }
};

struct Upgrade {
  static constexpr std::string_view kName = "upgrade";
  template <typename V>
  void fields(V&) {}
};

struct Annotate {
  static constexpr std::string_view kName = "annotate";
  std::string file;
  bool force = false;
  bool history = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("force", force);
    v("history", history);
  }
};

struct Undo {
  static constexpr std::string_view kName = "undo";
  std::string file;
  template <typename V>
  void fields(V& v) {
    v("file", file);
  }
};

struct Extract {
  static constexpr std::string_view kName = "extract";
  std::string source;
  std::string target;
  std::optional<std::string> component;
  template <typename V>
  void fields(V& v) {
    v("source", source);
    v("target", target);
    v("component", component);
  }
};

struct Transfer {
  static constexpr std::string_view kName = "transfer";
  std::string source;
  std::string target;
  std::string component;
  bool bypass_claim = false;
  std::optional<std::string> items;
  bool referral = false;
  template <typename V>
  void fields(V& v) {
    v("source", source);
    v("target", target);
    v("component", component);
    v("bypass_claim", bypass_claim);
    v("items", items);
    v("referral", referral);
  }
};

struct Rename {
  static constexpr std::string_view kName = "rename";
  std::string old_path;
  std::string new_path;
  template <typename V>
  void fields(V& v) {
    v("old_path", old_path);
    v("new_path", new_path);
  }
};

struct Migrate {
  static constexpr std::string_view kName = "migrate";
  std::vector<std::string> files;
  bool all = false;
  bool dry_run = false;
  template <typename V>
  void fields(V& v) {
    v("files", files);
    v("all", all);
    v("dry_run", dry_run);
  }
};

struct Terminal {
  static constexpr std::string_view kName = "terminal";
  std::string file;
  std::optional<std::string> session;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("session", session);
  }
};

struct Boundary {
  static constexpr std::string_view kName = "boundary";
  std::string file;
  std::optional<std::string> component;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("component", component);
  }
};

struct Notify {
  static constexpr std::string_view kName = "notify";
  std::string file;
  std::optional<std::string> message;
  std::optional<std::string> source;
  std::optional<std::string> affects;
  bool no_commit = false;
  std::vector<std::string> pending_add;
  std::vector<std::string> pending_add_gated;
  bool no_create_pending = false;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("message", message);
    v("source", source);
    v("affects", affects);
    v("no_commit", no_commit);
    v("pending_add", pending_add);
    v("pending_add_gated", pending_add_gated);
    v("no_create_pending", no_create_pending);
  }
};

struct LibPath {
  static constexpr std::string_view kName = "lib-path";
  template <typename V>
  void fields(V&) {}
};

struct GcLibs {
  static constexpr std::string_view kName = "gc-libs";
  std::optional<std::string> target_dir;
  template <typename V>
  void fields(V& v) {
    v("target_dir", target_dir);
  }
};

struct LibInstall {
  static constexpr std::string_view kName = "lib-install";
  std::optional<std::string> source;
  std::string profile;
  std::optional<std::string> target_dir;
  template <typename V>
  void fields(V& v) {
    v("source", source);
    v("profile", profile);
    v("target_dir", target_dir);
  }
};

struct BinaryInstall {
  static constexpr std::string_view kName = "binary-install";
  std::string source;
  std::optional<std::string> target_dir;
  template <typename V>
  void fields(V& v) {
    v("source", source);
    v("target_dir", target_dir);
  }
};

struct ReliableSyncStatus {
  static constexpr std::string_view kName = "reliable-sync-status";
  bool json = false;
  std::optional<std::string> project_root;
  template <typename V>
  void fields(V& v) {
    v("json", json);
    v("project_root", project_root);
  }
};

struct SelfInstall {
  static constexpr std::string_view kName = "self-install";
  std::optional<std::string> source_root;
  std::optional<std::string> target_dir;
  std::string profile;
  bool keep_worktree = false;
  template <typename V>
  void fields(V& v) {
    v("source_root", source_root);
    v("target_dir", target_dir);
    v("profile", profile);
    v("keep_worktree", keep_worktree);
  }
};

struct Commands {
  static constexpr std::string_view kName = "commands";
  template <typename V>
  void fields(V&) {}
};

struct Hook {
  static constexpr std::string_view kName = "hook";
  HookCommand command;
  template <typename V>
  void fields(V& v) {
    v.group(command);
  }
};

struct Cleanup {
  static constexpr std::string_view kName = "cleanup";
  std::string file;
  uint64_t timeout = 0;
  uint64_t poll_interval = 0;
  std::string fallback_model;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("timeout", timeout);
    v("poll_interval", poll_interval);
    v("fallback_model", fallback_model);
  }
};

struct Backlog {
  static constexpr std::string_view kName = "backlog";
  std::string file;
  bool force_disk = false;
  TrackedItemCommand command;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("force_disk", force_disk);
    v.group(command);
  }
};

struct Icebox {
  static constexpr std::string_view kName = "icebox";
  std::string file;
  bool force_disk = false;
  TrackedItemCommand command;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("force_disk", force_disk);
    v.group(command);
  }
};

struct Review {
  static constexpr std::string_view kName = "review";
  ReviewCommand command;
  template <typename V>
  void fields(V& v) {
    v.group(command);
  }
};

struct Queue {
  static constexpr std::string_view kName = "queue";
  QueueCommand command;
  template <typename V>
  void fields(V& v) {
    v.group(command);
  }
};

struct ResolveGateCmd {
  static constexpr std::string_view kName = "resolve-gate";
  std::string gate_type;
  std::optional<std::string> scope;
  template <typename V>
  void fields(V& v) {
    v("gate_type", gate_type);
    v("scope", scope);
  }
};

struct Callback {
  static constexpr std::string_view kName = "callback";
  CallbackCommand command;
  template <typename V>
  void fields(V& v) {
    v.group(command);
  }
};

struct Session {
  static constexpr std::string_view kName = "session";
  std::optional<SessionCommand> command;
  template <typename V>
  void fields(V& v) {
    v.optional_group(command);
  }
};

struct Controller {
  static constexpr std::string_view kName = "controller";
  ControllerCommand command;
  template <typename V>
  void fields(V& v) {
    v.group(command);
  }
};

struct Admin {
  static constexpr std::string_view kName = "admin";
  AdminCommand command;
  template <typename V>
  void fields(V& v) {
    v.group(command);
  }
};

// One variant per top-level command, in the tree's declaration order.
using CliCommand = std::variant<
    Run, History, Log, Ops, VerifyOpCapture, Show, Init, Install, Diff, Exchange, Reset, Clean, AuditDocs, Gc, Checkpoint, Start, Route, Prompt, Commit, Dedupe, Cancel, Claim, DrainClaim, Focus, Layout, Sync, Patch, Watch, Outline, AutoDag, Resync, Fix, Skill, Plugin, Write, ResponseCheckpoint, SalientCheckpoint, Finalize, Stream, TemplateInfo, Repair, Admit, Preflight, Doctor, Autofix, SessionCheck, Mcp, ZedLsp, Serve, DescribeImage, Read, ResponseToc, ResponseFetch, ArchiveIndex, ArchiveSearch, Memory, Compact, Convert, ResumeId, Mode, Claims, Parallel, Orchestrate, Autoclaim, TurnStatus, Plan, Jobs, Upgrade, Annotate, Undo, Extract, Transfer, Rename, Migrate, Terminal, Boundary, Notify, LibPath, GcLibs, LibInstall, BinaryInstall, ReliableSyncStatus, SelfInstall, Commands, Hook, Cleanup, Backlog, Icebox, Review, Queue, ResolveGateCmd, Callback, Session, Controller, Admin>;

static_assert(std::variant_size_v<CliCommand> == 95);

// The root record: the command that was given.
struct Cli {
  CliCommand command;
};

// The top-level command's name as declared ("run", "backlog", ...).
std::string_view command_name(const CliCommand& command);

// True when `name` is one of the nested commands of `session`.
bool is_session_subcommand(std::string_view name);

}  // namespace tavrin::commands
