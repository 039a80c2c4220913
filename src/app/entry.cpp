#include "app/entry.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "app/bare_file.hpp"
#include "app/build_identity.hpp"
#include "app/debug_log.hpp"
#include "app/dispatch.hpp"
#include "app/panic_log.hpp"
#include "app/update_check.hpp"
#include "cli/parser.hpp"
#include "commands/mapping.hpp"
#include "commands/tree.hpp"
#include "tavrin-controller-io/source_checkout.hpp"
#include "tavrin-document-io/document_paths.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"
#include "tavrin-frontmatter/user_config.hpp"
#include "tavrin-harness/harness_id.hpp"
#include "tavrin-hash/digest.hpp"
#include "tavrin-ops-log-io/ops_log.hpp"
#include "tavrin-workflow/dogfood_issue.hpp"

namespace tavrin::app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBareFileRefusal =
    "bare `tavrin <FILE>` must be run from a supported harness (Codex, Claude Code, or OpenCode). From a normal "
    "shell, use an explicit subcommand such as `tavrin run <FILE>`, `tavrin route <FILE>`, or `tavrin start <FILE>`.";

constexpr std::string_view kDogfoodFixPrompt =
    "Tavrin did not complete this turn successfully. Diagnose and fix the underlying Tavrin defect before treating "
    "a retry as the remedy. Preserve any retained capture and obey no-resubmit/no-recycle guidance in the original "
    "diagnostic.";

// Prints the parser's text and ends the process with its status.
[[noreturn]] void finish_with(const cli::ExitRequest& exit) {
  std::FILE* stream = exit.to_stdout ? stdout : stderr;
  std::fwrite(exit.text.data(), 1, exit.text.size(), stream);
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(exit.status);
}

Status run_cli(std::vector<std::string> argv) {
  install_panic_log();
  setup_debug_log();
  set_running_version(kRunningVersion);
  TAVRIN_TRY(set_ipc_build_id(kIpcBuildId));
  // Operations-log lines name the document's session, read from its frontmatter.
  ops_log::install_ops_log_session_reader(&frontmatter::frontmatter_session_id);

  const bool said_pending = argv.size() > 1 && argv[1] == "pending";

  const cli::Command tree = commands::build_cli_command();
  if (is_bare_file_invocation(argv, tree)) {
    if (harness::detect_harness_from_env() == "default") return fail(std::string(kBareFileRefusal));
    argv.insert(argv.begin() + 1, "run");
  }

  cli::ParseOutcome parsed = cli::parse(tree, argv);
  if (auto* exit = std::get_if<cli::ExitRequest>(&parsed)) finish_with(*exit);
  auto cli = commands::commands_from_arg_matches(std::get<cli::Matches>(parsed));
  if (!cli) finish_with(cli::usage_error(tree, cli.error().path, cli.error().message));

  std::string_view name = commands::command_name(cli->command);
  if (name != "upgrade") check_for_update();
  if (said_pending && name == "backlog")
    std::fputs("[deprecation] `tavrin pending` is deprecated \xE2\x80\x94 use `tavrin backlog` instead\n", stderr);

  auto config = frontmatter::load_user_config();
  return dispatch_command(std::move(cli->command), std::move(config));
}

// The document's `tavrin_dogfood` frontmatter switch.
std::optional<bool> dogfood_switch_of(std::string_view document_text) {
  auto parsed = frontmatter::parse_document_frontmatter(document_text);
  if (!parsed) return std::nullopt;
  return parsed->frontmatter.tavrin_dogfood;
}

bool has_md_extension(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
  return ext == ".md";
}

// The fix prompt for a failure on a document of the program's own source
// checkout, and its operations-log line; empty for any other document.
std::string dogfood_report(const std::vector<std::string>& argv, const Error& error) {
  for (size_t i = 1; i < argv.size(); ++i) {
    fs::path candidate(argv[i]);
    std::error_code ec;
    if (!has_md_extension(candidate) || !fs::is_regular_file(candidate, ec)) continue;
    fs::path path = fs::canonical(candidate, ec);
    if (ec) path = candidate;
    if (!controller::detect_source_checkout(path, &dogfood_switch_of)) return {};

    std::string single_line = error.single_line();
    auto hash = document::document_hash_for_path(path);
    std::string document_id = hash ? *hash : path.string();
    std::string issue_class(workflow::classify_dogfood_issue(single_line));
    std::string issue_key = hash::sha256_hex("dogfood-terminal:" + document_id + ":" + issue_class);
    ops_log::append_ops_log_line(path, "dogfood_terminal_issue_notified file=" + path.string() +
                                           " class=" + issue_class + " document_id=" + document_id);
    return "\n[dogfood] ACTIONABLE_TAVRIN_FIX_PROMPT issue_class=" + issue_class + " issue_key=" + issue_key +
           "\n" + std::string(kDogfoodFixPrompt);
  }
  return {};
}

// Writes the report line by line, each ending in a line feed; the first
// failed write ends it silently.
void write_report(const std::string& text) {
  ::flockfile(stderr);
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string_view line = std::string_view(text).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (std::fwrite(line.data(), 1, line.size(), stderr) != line.size() || std::fputc('\n', stderr) == EOF) break;
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  std::fflush(stderr);
  ::funlockfile(stderr);
}

}  // namespace

int main_with_error_report(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  auto result = run_cli(args);
  if (result) {
    std::fflush(stdout);
    return 0;
  }
  std::string report = "Error: " + result.error().report();
  report += dogfood_report(args, result.error());
  std::fflush(stdout);
  write_report(report);
  return 1;
}

}  // namespace tavrin::app
