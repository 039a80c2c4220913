// Command lines as a user types them, through the parser and the mapping:
// the status, the message of a refusal, or the record that comes out.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cli/parser.hpp"
#include "commands/mapping.hpp"
#include "commands/tree.hpp"

namespace tavrin::commands {
namespace {

using Check = std::function<bool(const CliCommand&)>;

struct Case {
  std::vector<std::string> argv;
  int status;            // 0: parsed and mapped, or help/version; 2: usage error
  std::string fragment;  // expected in the printed text (empty: nothing printed)
  Check check;           // for a parsed line: what the record must hold
};

// A check on the record of type T.
template <typename T, typename F>
Check is(F f) {
  return [f](const CliCommand& command) {
    const T* record = std::get_if<T>(&command);
    return record != nullptr && f(*record);
  };
}
template <typename T>
Check is() {
  return [](const CliCommand& command) { return std::holds_alternative<T>(command); };
}
// A check on the nested record of a group.
template <typename G, typename T, typename F>
Check nested(F f) {
  return is<G>([f](const G& group) {
    const T* record = std::get_if<T>(&group.command);
    return record != nullptr && f(*record);
  });
}
const auto any = [](const auto&) { return true; };

using Pairs = std::vector<std::pair<std::string, std::string>>;
using Words = std::vector<std::string>;

const Case kCases[] = {
    // The root and its built-in arguments.
    {{}, 2, "Usage: tavrin <COMMAND>", nullptr},
    {{"--version"}, 0, "tavrin 0.35.144\n", nullptr},
    {{"run", "--version"}, 2, "unexpected argument '--version' found", nullptr},
    {{"bogus"}, 2, "unrecognized subcommand 'bogus'", nullptr},
    {{"binary-install", "--source", "t"}, 0, "", is<BinaryInstall>([](auto& r) { return r.source == "t"; })},
    {{"binary-install"}, 2, "--source <SOURCE>", nullptr},
    {{"upgrade", "x"}, 2, "unexpected argument 'x' found", nullptr},
    {{"claims", "f.md"}, 2, "unexpected argument 'f.md' found", nullptr},

    // run, start, route.
    {{"run", "-b", "f.md"}, 0, "", is<Run>([](auto& r) { return r.branch && r.file == "f.md" && !r.agent; })},
    {{"run", "f.md", "--branch"}, 2, "unexpected argument '--branch' found", nullptr},
    {{"run", "f.md", "--dry-run", "--dry-run"}, 2, "'--dry-run' cannot be used multiple times", nullptr},
    {{"run", "f.md", "--agent=codex"}, 0, "", is<Run>([](auto& r) { return r.agent == "codex"; })},
    {{"run", "f.md", "--agent", "codex"}, 0, "", is<Run>([](auto& r) { return r.agent == "codex"; })},
    {{"run", "f.md", "--agent", "-x"}, 2, "a value is required for '--agent <AGENT>'", nullptr},
    {{"start", "f.md", "--resume"}, 0, "", is<Start>([](auto& r) { return r.resume == ""; })},
    {{"start", "f.md", "--resume", "abc"}, 0, "", is<Start>([](auto& r) { return r.resume == "abc"; })},
    {{"start", "f.md"}, 0, "",
     is<Start>([](auto& r) {
       return !r.resume && !r.route_owned && r.route_owned_reap_policy == RouteOwnedReapPolicy::kAuto;
     })},
    {{"start", "f.md", "--fresh", "--resume"}, 2, "'--fresh' cannot be used with '--resume [<ID>]'", nullptr},
    {{"start", "f.md", "--fresh", "--resume", "x"}, 2, "cannot be used with", nullptr},
    {{"start", "f.md", "--route-owned", "--route-owned-reap-policy", "keep_alive"}, 0, "",
     is<Start>([](auto& r) { return r.route_owned && r.route_owned_reap_policy == RouteOwnedReapPolicy::kKeepAlive; })},
    {{"start", "f.md", "--route-owned-reap-policy", "never"}, 2,
     "invalid value 'never' for '--route-owned-reap-policy <ROUTE_OWNED_REAP_POLICY>': never", nullptr},
    {{"start", "--resume", "f.md"}, 2, "the following required arguments were not provided:\n  <FILE>", nullptr},
    {{"route", "f.md", "--col", "a.md,b.md", "--col", "c.md"}, 0, "",
     is<Route>([](auto& r) { return r.cols == Words{"a.md,b.md", "c.md"} && r.debounce == 500 && !r.wait_for_ready; })},
    {{"route", "f.md", "--debounce", "0", "--wait-for-ready", "900"}, 0, "",
     is<Route>([](auto& r) { return r.debounce == 0 && r.wait_for_ready == 900u; })},
    {{"route", "f.md", "--debounce", "-1"}, 2, "a value is required for '--debounce <DEBOUNCE>'", nullptr},
    {{"route", "f.md", "--debounce", "1.5"}, 2, "invalid value '1.5' for '--debounce <DEBOUNCE>'", nullptr},

    // History commands.
    {{"log"}, 2, "required arguments were not provided:\n  <FILE>", nullptr},
    {{"show", "f.md", "--back", "1", "--at", "0", "--tag", "t"}, 0, "",
     is<Show>([](auto& r) { return r.back == 1u && r.at == 0u && r.tag == "t"; })},
    {{"show", "f.md", "--back", "+2"}, 0, "", is<Show>([](auto& r) { return r.back == 2u; })},
    {{"show", "f.md", "--back", "x"}, 2, "invalid value 'x' for '--back <BACK>'", nullptr},
    {{"diff", "f.md", "--to", "release-1"}, 0, "", is<Diff>([](auto& r) { return !r.from && r.to == "release-1"; })},
    {{"checkpoint", "f.md", "--restore", "t1", "--diff", "t2"}, 2, "cannot be used with", nullptr},
    {{"checkpoint", "f.md", "--diff", "t2", "--restore", "t1"}, 2, "cannot be used with", nullptr},

    // Set-up commands.
    {{"init"}, 0, "", is<Init>([](auto& r) { return !r.file && !r.title; })},
    {{"init", "notes.md", "Title"}, 0, "", is<Init>([](auto& r) { return r.file == "notes.md" && r.title == "Title"; })},
    {{"init", "a", "b", "c"}, 2, "unexpected argument 'c' found", nullptr},
    {{"ops"}, 2, "Inspect operational logs", nullptr},
    {{"ops", "summary"}, 0, "",
     nested<Ops, ops::Summary>([](auto& r) { return !r.project_root && r.limit == 1000 && !r.json; })},
    {{"ops", "summary", "--file", "n.md"}, 2, "unexpected argument '--file' found", nullptr},
    {{"ops", "diagnose", "n.md"}, 2, "unexpected argument 'n.md' found", nullptr},
    {{"exchange"}, 2, "Usage: tavrin exchange <COMMAND>", nullptr},
    {{"exchange", "move", "f.md", "--id", "a", "--anchor", "a"}, 0, "",
     nested<Exchange, exchange::Move>([](auto& r) { return r.id == "a" && r.anchor == "a" && !r.before; })},
    {{"exchange", "remove", "f.md", "-i", "x"}, 2, "unexpected argument '-i' found", nullptr},
    {{"reset", "f.md", "--preserve-session"}, 0, "", is<Reset>([](auto& r) { return r.preserve_session; })},
    {{"audit-docs"}, 0, "", is<AuditDocs>([](auto& r) { return !r.root; })},

    // Turn and document commands.
    {{"prompt"}, 0, "", is<Prompt>([](auto& r) { return !r.file && !r.all; })},
    {{"prompt", "--answer", "x"}, 2, "invalid value 'x' for '--answer <ANSWER>'", nullptr},
    {{"patch", "f.md", "status"}, 0, "",
     is<Patch>([](auto& r) { return r.mode == PatchMode::kReplace && !r.content && r.component == "status"; })},
    {{"patch", "f.md", "--mode", "append", "c", "body"}, 0, "",
     is<Patch>([](auto& r) { return r.mode == PatchMode::kAppend && r.content == "body"; })},
    {{"patch", "f.md"}, 2, "<COMPONENT>", nullptr},
    {{"patch", "f.md", "c", "--mode", "merge"}, 2, "[possible values: replace, append, prepend]", nullptr},
    {{"patch", "f.md", "c", "--", "-body"}, 0, "", is<Patch>([](auto& r) { return r.content == "-body"; })},
    {{"watch"}, 0, "", is<Watch>([](auto& r) { return r.debounce == 500 && r.max_cycles == 3u && !r.stop; })},
    {{"watch", "--stop", "--status", "--max-cycles", "0"}, 0, "",
     is<Watch>([](auto& r) { return r.stop && r.status && r.max_cycles == 0u; })},
    {{"watch", "--max-cycles", "4294967296"}, 2, "4294967296 is not in 0..=4294967295", nullptr},
    {{"watch", "--max-cycles=-1"}, 2, "-1 is not in 0..=4294967295", nullptr},
    {{"outline"}, 2, "<FILE>", nullptr},

    // Panes.
    {{"claim", "f.md", "--new-pane", "--pane", "%1"}, 2, "'--new-pane' cannot be used with '--pane <PANE>'", nullptr},
    {{"claim", "f.md", "--isolate", "--new-pane"}, 2, "cannot be used with", nullptr},
    {{"claim", "f.md", "--new-pane"}, 0, "", is<Claim>([](auto& r) { return r.new_pane; })},
    {{"focus", "f.md", "--synchronous"}, 0, "", is<Focus>([](auto& r) { return r.blocking; })},
    {{"drain-claim", "f.md", "--release"}, 0, "",
     is<DrainClaim>([](auto& r) { return r.owner == "claude_loop" && r.release; })},
    {{"layout"}, 0, "", is<Layout>([](auto& r) { return r.files.empty() && r.split == "h"; })},
    {{"layout", "a.md", "b.md", "-s", "v"}, 0, "",
     is<Layout>([](auto& r) { return r.files == Words{"a.md", "b.md"} && r.split == "v"; })},
    {{"sync"}, 0, "", is<Sync>([](auto& r) { return r.columns.empty(); })},
    {{"sync", "--col", "a.md,b.md", "--col", "c.md"}, 0, "",
     is<Sync>([](auto& r) { return r.columns == Words{"a.md,b.md", "c.md"}; })},
    {{"resync", "--session", "10"}, 0, "", is<Resync>([](auto& r) { return !r.fix && r.session == "10"; })},
    {{"fix", "--fix"}, 2, "unexpected argument '--fix' found", nullptr},

    // Skill and plugin.
    {{"skill"}, 2, "Manage the Claude Code skill definition", nullptr},
    {{"skill", "install", "--harness", "vim", "--all"}, 0, "",
     nested<Skill, skill::Install>([](auto& r) { return r.harness == "vim" && r.all && !r.reload; })},
    {{"skill", "check", "--all"}, 2, "unexpected argument '--all' found", nullptr},
    {{"plugin", "install", "jetbrains", "--all-installed"}, 2,
     "the following required arguments were not provided:\n  --local", nullptr},
    {{"plugin", "install", "jetbrains", "--all-installed", "--local", "--plugins-dir", "d"}, 2, "cannot be used with",
     nullptr},
    {{"plugin", "install", "jetbrains", "--all-installed", "--local"}, 0, "",
     nested<Plugin, plugin::Install>([](auto& r) { return r.all_installed && r.local && r.editor == "jetbrains"; })},
    {{"plugin", "update", "vscode", "--local"}, 2, "unexpected argument '--local' found", nullptr},

    // Response intake.
    {{"finalize", "f.md"}, 0, "", is<Finalize>([](auto& r) { return r.args.file == "f.md"; })},
    {{"respond", "f.md", "--commit"}, 2, "unexpected argument '--commit' found", nullptr},
    {{"write", "f.md", "--commit", "--template"}, 0, "",
     is<Write>([](auto& r) { return r.commit && r.args.template_mode; })},
    {{"write", "f.md", "--backlog-add-after", "A", "B", "--pending-add-after=C", "D"}, 0, "",
     is<Write>([](auto& r) { return r.args.pending_add_after == Pairs{{"A", "B"}, {"C", "D"}}; })},
    {{"write", "f.md", "--backlog-add-after", "A"}, 2, "2 values required for '--backlog-add-after <ID> <TEXT>'",
     nullptr},
    {{"write", "f.md", "--pending-add", "x", "--backlog-add", "y", "--backlog-append", "z"}, 0, "",
     is<Write>([](auto& r) { return r.args.pending_add == Words{"x", "y"} && r.args.pending_add_back == Words{"z"}; })},
    {{"write", "f.md", "--status", "a", "--status", "b"}, 2, "'--status <STATUS>' cannot be used multiple times",
     nullptr},
    {{"write", "f.md", "--lint", "anything", "--backlog-queue-placement", "middle", "--backlog-only"}, 0, "",
     is<Write>([](auto& r) {
       return r.args.lint == "anything" && r.args.backlog_queue_placement == "middle" && r.args.pending_only;
     })},
    {{"write", "f.md", "--allow-replace-pending", "--no-pending-capture"}, 0, "",
     is<Write>([](auto& r) { return r.args.allow_replace_pending && r.args.no_pending_capture; })},
    {{"write", "--backlog-only"}, 2, "<FILE>", nullptr},
    {{"stream", "f.md"}, 0, "", is<Stream>([](auto& r) { return r.interval == 200; })},

    // Repair and diagnosis.
    {{"recover", "f.md"}, 0, "", is<Repair>()},
    {{"diagnose", "f.md"}, 0, "", is<Doctor>([](auto& r) { return r.limit == 200 && !r.preflight_json; })},
    {{"doctor", "f.md", "--limit", "-1"}, 2, "a value is required for '--limit <LIMIT>'", nullptr},
    {{"autofix", "f.md", "--apply", "--dry-run"}, 0, "", is<Autofix>([](auto& r) { return r.apply && r.dry_run; })},

    // Servers.
    {{"serve"}, 0, "", is<Serve>([](auto& r) { return !r.file && !r.host && !r.port; })},
    {{"serve", "--port", "65535"}, 0, "", is<Serve>([](auto& r) { return r.port == 65535; })},
    {{"serve", "--port", "65536"}, 2, "65536 is not in 0..=65535", nullptr},
    {{"mcp"}, 2, "Run tavrin's stdio MCP server", nullptr},
    {{"mcp", "serve"}, 0, "", nested<Mcp, mcp::Serve>([](auto& r) { return !r.project_root; })},
    {{"describe-image"}, 2, "<IMAGE>", nullptr},

    // Reading and memory.
    {{"response-fetch", "f.md"}, 2, "--locator <LOCATOR>", nullptr},
    {{"response-fetch", "f.md", "--locator", "l"}, 0, "",
     is<ResponseFetch>([](auto& r) { return r.before == 0 && r.after == 0; })},
    {{"response-toc", "f.md", "--id", "#12"}, 0, "",
     is<ResponseToc>([](auto& r) { return r.backlog_id == "#12" && r.limit == 6; })},
    {{"archive-search", "f.md", "--limit", "+5"}, 0, "", is<ArchiveSearch>([](auto& r) { return r.limit == 5; })},
    {{"memory", "search", "f.md"}, 2, "--query <QUERY>", nullptr},
    {{"memory", "index", "--query", "x", "f.md"}, 2, "unexpected argument '--query' found", nullptr},
    {{"memory", "search", "f.md", "--query", ""}, 0, "",
     nested<Memory, memory::Search>([](auto& r) { return r.query.empty() && r.limit == 10 && !r.db; })},

    // Compaction, mode and fan-out.
    {{"compact", "f.md", "--tag", "skip"}, 0, "", is<Compact>([](auto& r) { return r.tag == "skip" && !r.keep; })},
    {{"convert", "f.md"}, 0, "", is<Convert>([](auto& r) { return !r.mode && !r.tavrin_format && !r.tavrin_write; })},
    {{"convert", "f.md", "stream"}, 0, "", is<Convert>([](auto& r) { return r.mode == TavrinMode::kStream; })},
    {{"convert", "f.md", "inline"}, 2, "[possible values: append, template, stream]", nullptr},
    {{"convert", "f.md", "--tavrin-format", "inline"}, 0, "",
     is<Convert>([](auto& r) { return r.tavrin_format == TavrinFormat::kAppend; })},
    {{"convert", "f.md", "--tavrin-format", "html"}, 2, "[possible values: append, template]\n", nullptr},
    {{"convert", "f.md", "Template"}, 2, "invalid value 'Template'", nullptr},
    {{"convert", "f.md", "--tavrin-write", "Merge"}, 2, "[possible values: merge, crdt]", nullptr},
    {{"convert", "f.md", "--tavrin-write", " crdt"}, 2, "invalid value ' crdt'", nullptr},
    {{"resume-id", "f.md"}, 2, "<ID>", nullptr},
    {{"parallel", "f.md", "--task", "first", "--task=-x"}, 0, "",
     is<Parallel>([](auto& r) { return r.tasks_explicit == Words{"first", "-x"} && r.timeout == 600; })},

    // Orchestration and hooks of the harness.
    {{"orchestrate", "f.md"}, 0, "",
     is<Orchestrate>([](auto& r) {
       return r.mode == OrchestrateMode::kSequential && r.timeout == 600 && r.tasks_explicit.empty() && !r.from_file;
     })},
    {{"orchestrate", "f.md", "--mode", "Parallel"}, 2, "[possible values: sequential, parallel, dag]", nullptr},
    {{"turn-status", "active", "x"}, 2, "unexpected argument 'x' found", nullptr},
    {{"turn-status", "install"}, 0, "", nested<TurnStatus, turn_status::Install>([](auto& r) { return !r.dir; })},
    {{"autoclaim"}, 0, "", is<Autoclaim>()},

    // Transfer and maintenance.
    {{"notify", "f.md", "--pending-add", "a", "--backlog-add", "b", "--no-create-pending"}, 0, "",
     is<Notify>([](auto& r) { return !r.message && r.pending_add == Words{"a", "b"} && r.no_create_pending; })},
    {{"migrate"}, 0, "", is<Migrate>([](auto& r) { return r.files.empty(); })},
    {{"transfer", "a.md", "b.md"}, 2, "<COMPONENT>", nullptr},
    {{"transfer", "a.md", "b.md", "c", "--items", "x", "--items", "y"}, 2, "cannot be used multiple times", nullptr},
    {{"lib-install"}, 0, "", is<LibInstall>([](auto& r) { return r.profile == "release" && !r.source; })},
    {{"cleanup", "f.md"}, 0, "",
     is<Cleanup>([](auto& r) { return r.timeout == 120 && r.poll_interval == 1000 && r.fallback_model == "sonnet"; })},
    {{"cleanup", "f.md", "--timeout=-1"}, 2, "invalid value '-1' for '--timeout <TIMEOUT>'", nullptr},

    // Hooks.
    {{"hook"}, 2, "Hook system for cross-session coordination", nullptr},
    {{"hook", "bogus"}, 2, "unrecognized subcommand 'bogus'", nullptr},
    {{"hook", "fire", "claim", "n.md", "--data", "not json"}, 0, "",
     nested<Hook, hook::Fire>([](auto& r) { return r.data == "not json" && !r.session_id; })},
    {{"hook", "poll", "post_commit"}, 0, "",
     nested<Hook, hook::Poll>([](auto& r) { return r.since == 0 && !r.root; })},
    {{"hook", "poll", "e", "--since", "18446744073709551616"}, 2, "number too large to fit in target type", nullptr},
    {{"hook", "codex-stop", "doc.md"}, 2, "unexpected argument 'doc.md' found", nullptr},

    // Tracked work.
    {{"backlog", "doc.md", "add", "fix-login"}, 0, "",
     nested<Backlog, tracked::Add>([](auto& r) { return r.item == "fix-login"; })},
    {{"backlog", "add", "fix-login"}, 2, "<FILE>", nullptr},
    {{"backlog", "doc.md"}, 2, "requires a subcommand", nullptr},
    {{"backlog", "doc.md", "bogus"}, 2, "unrecognized subcommand 'bogus'", nullptr},
    {{"backlog", "doc.md", "bogus"}, 2, "Usage: tavrin backlog [OPTIONS] <FILE> <COMMAND>\n", nullptr},
    {{"backlog"}, 2, "Manage the agent:backlog component", nullptr},
    {{"pending", "doc.md", "list"}, 0, "", nested<Backlog, tracked::List>(any)},
    {{"backlog", "./list", "list"}, 0, "", is<Backlog>([](auto& r) { return r.file == "./list"; })},
    {{"icebox", "doc.md", "--force-disk", "remove", "x", "-c"}, 0, "",
     is<Icebox>([](auto& r) {
       auto* remove = std::get_if<tracked::Remove>(&r.command);
       return r.force_disk && remove != nullptr && remove->target == "x" && remove->contains;
     })},
    {{"backlog", "doc.md", "done", "abcd", "--force-disk"}, 2, "unexpected argument '--force-disk' found", nullptr},
    {{"backlog", "doc.md", "add", "Fix", "the"}, 2, "unexpected argument 'the' found", nullptr},
    {{"backlog", "doc.md", "add", "--", "-urgent"}, 0, "",
     nested<Backlog, tracked::Add>([](auto& r) { return r.item == "-urgent"; })},
    {{"review", "list", "f.md", "--has-next", "--no-next"}, 2, "cannot be used with", nullptr},
    {{"review", "list", "f.md", "--no-next", "--json"}, 0, "",
     nested<Review, review::List>([](auto& r) { return r.no_next && r.json && !r.has_next; })},
    {{"resolve-gate"}, 2, "<GATE_TYPE>", nullptr},
    {{"queue", "consume", "f.md"}, 0, "",
     nested<Queue, queue::Consume>([](auto& r) { return r.count == 1 && !r.force_disk && !r.id; })},
    {{"queue", "consume", "f.md", "--id", "x"}, 0, "",
     nested<Queue, queue::Consume>([](auto& r) { return r.count == 1 && r.id == "x"; })},
    {{"queue", "consume", "f.md", "--count", "2", "--id", "x"}, 2, "cannot be used with", nullptr},
    {{"queue", "consume", "f.md", "--force-disk", "--ack-text", "t"}, 2, "cannot be used with", nullptr},
    {{"queue", "consume", "f.md", "--count", "2", "--force-disk"}, 0, "", nested<Queue, queue::Consume>(any)},

    // Control plane.
    {{"callback"}, 2, "Manage bidirectional IPC callbacks", nullptr},
    {{"callback", "respond", "f.md", "--request-id", "r", "--summary", "s"}, 0, "",
     nested<Callback, callback::Respond>([](auto& r) { return r.status == "success"; })},
    {{"callback", "request", "f.md", "compact,summary"}, 0, "",
     nested<Callback, callback::Request>([](auto& r) { return r.ttl == 300 && r.operations == "compact,summary"; })},
    {{"session"}, 0, "", is<Session>([](auto& r) { return !r.command; })},
    {{"session", "restart", "f.md"}, 0, "",
     is<Session>([](auto& r) {
       return r.command && std::holds_alternative<session::Restart>(*r.command);
     })},
    {{"session", "clear"}, 0, "",
     is<Session>([](auto& r) {
       auto* clear = r.command ? std::get_if<session::Clear>(&*r.command) : nullptr;
       return clear != nullptr && !clear->file;
     })},
    {{"session", "interrupt-clear", "f.md", "--fresh"}, 2, "unexpected argument '--fresh' found", nullptr},
    {{"controller"}, 2, "Manage the project-local controller shell", nullptr},
    {{"controller", "serve"}, 0, "",
     nested<Controller, controller::Serve>([](auto& r) {
       return r.launch_mode == "managed" && r.handoff_state == "stable" && !r.previous_controller_pid;
     })},
    {{"controller", "launch-detached", "--launch-mode", "lazy", "--controller-generation", "7"}, 0, "",
     nested<Controller, controller::LaunchDetached>(
         [](auto& r) { return r.launch_mode == "lazy" && r.controller_generation == 7u; })},
    {{"controller", "serve", "--previous-controller-pid", "4294967295"}, 0, "",
     nested<Controller, controller::Serve>([](auto& r) { return r.previous_controller_pid == 4294967295u; })},
    {{"controller", "serve", "--previous-controller-pid", "4294967296"}, 2, "is not in 0..=4294967295", nullptr},
    {{"admin", "queue"}, 2, "Usage: tavrin admin queue <COMMAND>", nullptr},
    {{"admin", "reap"}, 0, "",
     nested<Admin, admin::Reap>([](auto& r) { return r.reason == "manual reap" && !r.observed_generation; })},
    {{"admin", "reap", "--reason="}, 0, "", nested<Admin, admin::Reap>([](auto& r) { return r.reason.empty(); })},
    {{"admin", "handoff", "d.md", "--to-pane", "%2", "--reason", "r"}, 2, "--observed-generation <OBSERVED_GENERATION>",
     nullptr},
    {{"admin", "handoff", "d.md", "--to-pane", "%2", "--reason", "r", "--observed-generation", "0"}, 0, "",
     nested<Admin, admin::Handoff>([](auto& r) { return r.observed_generation == 0; })},
    {{"admin", "queue", "pause", "d.md"}, 2, "--reason <REASON>", nullptr},
    {{"admin", "queue", "resume", "d.md"}, 0, "",
     is<Admin>([](auto& r) {
       auto* queue = std::get_if<admin::Queue>(&r.command);
       auto* resume = queue ? std::get_if<admin_queue::Resume>(&queue->command) : nullptr;
       return resume != nullptr && resume->document == "d.md" && !resume->reason;
     })},
    {{"admin", "reap-stale-controllers", "--json"}, 2, "unexpected argument '--json' found", nullptr},
    {{"admin", "list", "-j"}, 2, "unexpected argument '-j' found", nullptr},
    {{"admin", "kill-supervisor", "d.md"}, 0, "",
     nested<Admin, admin::KillSupervisor>([](auto& r) { return !r.grace_secs; })},
    {{"admin", "repair-projection"}, 0, "",
     nested<Admin, admin::RepairProjection>([](auto& r) { return r.projection == "all"; })},
};

std::string joined(const std::vector<std::string>& argv) {
  std::string out = "tavrin";
  for (const auto& a : argv) out += " " + a;
  return out;
}

TEST(CommandLines, ParseAsDeclared) {
  const cli::Command root = build_cli_command();
  for (const auto& c : kCases) {
    std::vector<std::string> argv = c.argv;
    argv.insert(argv.begin(), "tavrin");
    auto outcome = cli::parse(root, argv);
    SCOPED_TRACE(joined(c.argv));
    if (auto* exit = std::get_if<cli::ExitRequest>(&outcome)) {
      EXPECT_EQ(exit->status, c.status) << exit->text;
      EXPECT_NE(exit->text.find(c.fragment), std::string::npos) << exit->text;
      EXPECT_FALSE(c.check) << "expected a record, got:\n" << exit->text;
      continue;
    }
    auto mapped = commands_from_arg_matches(std::get<cli::Matches>(outcome));
    ASSERT_TRUE(mapped.has_value()) << mapped.error().message;
    EXPECT_EQ(c.status, 0);
    ASSERT_TRUE(c.check) << "parsed, but a refusal was expected";
    EXPECT_TRUE(c.check(mapped->command)) << "record of " << command_name(mapped->command) << " differs";
  }
}

TEST(CommandLines, NamesOfCommands) {
  const cli::Command root = build_cli_command();
  auto name_of = [&](std::vector<std::string> argv) {
    argv.insert(argv.begin(), "tavrin");
    auto mapped = commands_from_arg_matches(std::get<cli::Matches>(cli::parse(root, argv)));
    return std::string(command_name(mapped->command));
  };
  EXPECT_EQ(name_of({"upgrade"}), "upgrade");
  EXPECT_EQ(name_of({"pending", "d.md", "list"}), "backlog");
  EXPECT_EQ(name_of({"finalize", "d.md"}), "respond");
  EXPECT_EQ(name_of({"admin", "list"}), "admin");
}

// The mapping's own errors, for matches the parser did not produce from this
// tree (a group without its nested command).
TEST(Mapping, MissingNestedCommand) {
  const cli::Command root = build_cli_command();
  cli::Matches matches(root);
  auto none = commands_from_arg_matches(matches);
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().message, "a subcommand is required but one was not provided");

  auto ops = std::get<cli::Matches>(cli::parse(root, {"tavrin", "ops", "summary"}));
  cli::Matches bare(root);
  bare.set_subcommand(std::make_unique<cli::Matches>(ops.subcommand() ? ops.subcommand()->command() : root));
  auto missing = commands_from_arg_matches(bare);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message, "a subcommand is required but one was not provided");
  EXPECT_EQ(missing.error().path, (std::vector<std::string_view>{"ops"}));
}

TEST(Mapping, RequiredFieldWithoutValue) {
  const cli::Command root = build_cli_command();
  std::optional<cli::Command> log;
  for (const auto& sub : root.subcommands())
    if (sub.name() == "log") log = sub;
  cli::Matches matches(root);
  ASSERT_TRUE(log.has_value());
  matches.set_subcommand(std::make_unique<cli::Matches>(*log));
  auto mapped = commands_from_arg_matches(matches);
  ASSERT_FALSE(mapped.has_value());
  EXPECT_EQ(mapped.error().message, "the following required argument was not provided: file");
}

}  // namespace
}  // namespace tavrin::commands
