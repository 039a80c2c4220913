// End-to-end behaviour of start-up: version, help, usage errors, the bare
// file form, the error report and the claims and lib-path rows.

#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>

#include "cli_harness.hpp"

namespace tavrin::cli_test {
namespace {

TEST(Startup, VersionAndHelp) {
  Sandbox box;
  auto version = box.run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tavrin 0.35.144\n");
  EXPECT_EQ(version.err, "");

  auto bare = box.run({});
  EXPECT_EQ(bare.status, 2);
  EXPECT_EQ(bare.out, "");
  EXPECT_TRUE(bare.err.starts_with("Interactive document sessions with AI agents\n\nUsage: tavrin <COMMAND>\n"));

  auto by_command = box.run({"help", "run"});
  auto by_flag = box.run({"run", "--help"});
  EXPECT_EQ(by_command.status, 0);
  EXPECT_EQ(by_command.out, by_flag.out);
  EXPECT_NE(by_flag.out.find("Usage: tavrin run [OPTIONS] <FILE>"), std::string::npos);
}

// The executable parses documents and socket input: its addresses must be
// randomized, so it is linked position-independent.
TEST(Startup, ExecutableIsPositionIndependent) {
  std::ifstream in(TAVRIN_BIN, std::ios::binary);
  Elf64_Ehdr header{};
  ASSERT_TRUE(in.read(reinterpret_cast<char*>(&header), sizeof header));
  EXPECT_EQ(header.e_type, ET_DYN);
}

TEST(Startup, UsageErrors) {
  Sandbox box;
  auto r = box.run({"run", "--version"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "error: unexpected argument '--version' found\n\nUsage: tavrin run [OPTIONS] <FILE>\n\n"
            "For more information, try '--help'.\n");
  EXPECT_EQ(box.run({"no-such-command-word"}).status, 2);
}

TEST(Startup, BareFileNeedsAHarness) {
  Sandbox box;
  auto plain = box.run({"notes.md"});
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.err,
            "Error: bare `tavrin <FILE>` must be run from a supported harness (Codex, Claude Code, or OpenCode). "
            "From a normal shell, use an explicit subcommand such as `tavrin run <FILE>`, `tavrin route <FILE>`, or "
            "`tavrin start <FILE>`.\n");

  for (const char* variable : {"CLAUDECODE", "CODEX_THREAD_ID", "OPENCODE"}) {
    auto inside = box.run({"notes.md"}, {{variable, ""}});
    EXPECT_EQ(inside.status, 1) << variable;
    EXPECT_EQ(inside.err, "Error: `tavrin run` is not available in this build\n") << variable;
  }
}

TEST(Startup, PendingPrintsTheDeprecationNotice) {
  Sandbox box;
  auto pending = box.run({"pending", "notes.md", "list"});
  EXPECT_TRUE(pending.err.starts_with("[deprecation] `tavrin pending` is deprecated \xE2\x80\x94 use `tavrin backlog` instead\n"))
      << pending.err;
  auto backlog = box.run({"backlog", "notes.md", "list"});
  EXPECT_EQ(backlog.err.find("[deprecation]"), std::string::npos);
}

TEST(Startup, BrokenUserConfigurationStopsEveryCommand) {
  Sandbox box;
  fs::create_directories(box.home() / ".config" / "tavrin");
  std::ofstream(box.home() / ".config" / "tavrin" / "config.toml") << "this is = = not toml\n";
  box.write(".tavrin/claims.log", "claim one\n");
  auto r = box.run({"claims"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.starts_with("Error: ")) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(box.read(".tavrin/claims.log"), "claim one\n");
}

TEST(Startup, ClaimsPrintsAndEmptiesTheLog) {
  Sandbox box;
  auto outside = box.run({"claims"});
  EXPECT_EQ(outside.status, 0);
  EXPECT_EQ(outside.out, "");

  box.write(".tavrin/claims.log", "");
  EXPECT_EQ(box.run({"claims"}).out, "");
  EXPECT_TRUE(fs::exists(box.work() / ".tavrin/claims.log"));

  box.write(".tavrin/claims.log", "a\nb\nc");
  fs::create_directories(box.work() / "sub" / "dir");
  auto r = box.run({"claims"}, {}, box.work() / "sub" / "dir");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "a\nb\nc");
  EXPECT_EQ(box.read(".tavrin/claims.log"), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(box.work() / ".tavrin"), fs::directory_iterator()), 1);
}

TEST(Startup, LibPathReportsAMissingLibraryWithStatus1) {
  Sandbox box;
  auto r = box.run({"lib-path"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("[lib-path] library not found at ")) << r.err;
  EXPECT_NE(r.err.find("\n[lib-path] build with: "), std::string::npos);
  EXPECT_EQ(r.err.find("Error:"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::cli_test

namespace tavrin::cli_test {
namespace {

TEST(Startup, FailuresOnTheProgramsOwnDocumentsCarryTheFixPrompt) {
  Sandbox box;
  box.write(".tavrin/.keep", "");
  box.write("notes.MD", "# notes\n");
  box.write("folder.md/.keep", "");
  auto plain = box.run({"run", "notes.MD"});
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.err, "Error: `tavrin run` is not available in this build\n");

  box.write("CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)\nproject(tavrin VERSION 0.35.144)\n");
  auto own = box.run({"run", "notes.MD"});
  EXPECT_EQ(own.status, 1);
  EXPECT_NE(own.err.find("Error: `tavrin run` is not available in this build\n[dogfood] ACTIONABLE_TAVRIN_FIX_PROMPT issue_class="),
            std::string::npos)
      << own.err;
  EXPECT_NE(own.err.find(" issue_key="), std::string::npos);
  EXPECT_NE(own.err.find("\nTavrin did not complete this turn successfully."), std::string::npos);
  std::string log = box.read(".tavrin/logs/ops.log");
  EXPECT_NE(log.find("dogfood_terminal_issue_notified file="), std::string::npos) << log;

  // A folder named like a document does not count.
  auto folder = box.run({"run", "folder.md"});
  EXPECT_EQ(folder.err.find("[dogfood]"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::cli_test
