// Rows that refuse their arguments before any handler runs, and rows whose
// handler is not built yet: none of them ends successfully having done
// nothing.

#include "dispatch/dispatch_rows.hpp"

#include <gtest/gtest.h>

#include "cli/parser.hpp"
#include "commands/mapping.hpp"
#include "commands/tree.hpp"
#include "tavrin-frontmatter/user_config.hpp"

namespace tavrin::commands {
namespace {

struct Case {
  std::vector<std::string> argv;
  std::string message;
};

const Case kCases[] = {
    {{"prompt"}, "FILE required when not using --all"},
    {{"prompt", "--all"}, "`tavrin prompt` is not available in this build"},
    {{"sync"},
     "sync requires at least one explicit --col; use the editor Sync Tmux Layout or Resync / Fix Sessions action to "
     "publish its exact visible projection"},
    {{"resume-id", "notes.md", "  "}, "conversation id must not be empty"},
    {{"write", "notes.md", "--lint", "loud"}, "invalid --lint value `loud` (expected off|warn|strict)"},
    {{"stream", "notes.md", "--lint", "loud"}, "invalid --lint value `loud` (expected off|warn|strict)"},
    {{"write", "notes.md", "--lint", "STRICT"}, "`tavrin write` is not available in this build"},
    {{"skill", "install", "--harness", "vim"}, "unknown harness 'vim'. Valid: claude, opencode, codex, cursor, generic"},
    {{"admin", "reap", "--all-stale", "--observed-generation", "3"},
     "admin reap --all-stale cannot be combined with a document, --session, --pane, or --observed-generation"},
    {{"admin", "reap", "notes.md"}, "admin reap requires --observed-generation unless --all-stale is used"},
    {{"admin", "recycle", "notes.md", "--project-root", "."},
     "admin recycle accepts either FILE_OR_PROJECT_ROOT or --project-root, not both"},
    {{"admin", "recycle", "--all-projects", "notes.md"},
     "admin recycle --all-projects cannot be combined with FILE_OR_PROJECT_ROOT or --project-root"},
    {{"admin", "kill-supervisor", "notes.md", "--dry-run"}, "`tavrin admin kill-supervisor` is not available in this build"},
    {{"hook", "listen"}, "`tavrin hook listen` is not available in this build"},
    {{"admin", "queue", "drain", "d.md"}, "`tavrin admin queue drain` is not available in this build"},
    {{"session", "status", "d.md"}, "`tavrin session status` is not available in this build"},
    {{"session", "restart", "d.md"}, "`tavrin session restart-supervisor` is not available in this build"},
    {{"queue", "sync", "d.md"}, "`tavrin queue sync` is not available in this build"},
    {{"install"}, "`tavrin install` is not available in this build"},
    {{"upgrade"}, "`tavrin upgrade` is not available in this build"},
    {{"turn-status", "active"}, "`tavrin turn-status active` is not available in this build"},
    {{"gc", "--dry-run"}, "`tavrin gc` is not available in this build"},
};

TEST(DispatchRows, RefuseOrAnswerNotAvailable) {
  const cli::Command root = build_cli_command();
  frontmatter::Config config;
  for (const auto& c : kCases) {
    std::vector<std::string> argv = c.argv;
    argv.insert(argv.begin(), "tavrin");
    auto parsed = cli::parse(root, argv);
    ASSERT_TRUE(std::holds_alternative<cli::Matches>(parsed)) << argv[1];
    auto cli = commands_from_arg_matches(std::get<cli::Matches>(parsed));
    ASSERT_TRUE(cli.has_value());
    auto result = run_dispatch_row(std::move(cli->command), config);
    ASSERT_FALSE(result.has_value()) << argv[1];
    EXPECT_EQ(result.error().message(), c.message);
  }
}

}  // namespace
}  // namespace tavrin::commands
