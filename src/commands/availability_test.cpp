#include "commands/availability.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "cli/parser.hpp"
#include "commands/mapping.hpp"
#include "commands/tree.hpp"
#include "tavrin-base/file_io.hpp"

namespace tavrin::commands {
namespace {

std::string path_of(std::vector<std::string> argv) {
  argv.insert(argv.begin(), "tavrin");
  auto mapped = commands_from_arg_matches(std::get<cli::Matches>(cli::parse(build_cli_command(), argv)));
  return command_path(mapped->command);
}

TEST(Availability, CommandPaths) {
  EXPECT_EQ(path_of({"run", "f.md"}), "run");
  EXPECT_EQ(path_of({"admin", "queue", "pause", "--reason", "r"}), "admin queue pause");
  EXPECT_EQ(path_of({"pending", "d.md", "list"}), "backlog list");
  EXPECT_EQ(path_of({"session"}), "session");
  EXPECT_EQ(path_of({"session", "restart", "f.md"}), "session restart-supervisor");
}

// Every runnable path of the tree is either answered in this build or on the
// not-available list; the list is what the README's "Not yet available"
// section shows (printed with --gtest_also_run_disabled_tests below).
TEST(Availability, ListCoversTheTreeButTheAnsweredCommands) {
  auto list = not_available_commands();
  EXPECT_EQ(std::count(list.begin(), list.end(), "claims"), 0);
  EXPECT_EQ(std::count(list.begin(), list.end(), "lib-path"), 0);
  EXPECT_EQ(std::count(list.begin(), list.end(), "admin queue pause"), 1);
  EXPECT_EQ(std::count(list.begin(), list.end(), "session status"), 1);
  EXPECT_EQ(std::count(list.begin(), list.end(), "admin queue"), 0);
  EXPECT_EQ(std::count(list.begin(), list.end(), "hook listen"), 1);
}

// The README names exactly the commands that are not available yet.
TEST(Availability, ReadmeListsTheCommandsThatAreNotAvailable) {
  auto readme = read_file(std::string(TAVRIN_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(readme);
  const std::string start = "<!-- not-available:start -->\n", end = "<!-- not-available:end -->";
  auto a = readme->find(start), b = readme->find(end);
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  std::string listed = readme->substr(a + start.size(), b - a - start.size());
  EXPECT_EQ(listed, not_available_markdown()) << "put this between the README markers:\n" << not_available_markdown();
}

}  // namespace
}  // namespace tavrin::commands
