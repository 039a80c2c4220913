#include "app/bare_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cli/flatten.hpp"

namespace tavrin::app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPending[] = {"pending"};
constexpr cli::CommandDecl kTop[] = {
    {.name = "route", .about = "Route"},
    {.name = "backlog", .about = "Backlog", .hidden_aliases = kPending},
};
constexpr cli::CommandDecl kRootDecl{.name = "tavrin", .subcommands = kTop};
constexpr cli::Command kRoot = cli::flatten<kRootDecl>();

class BareFile : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tavrin-bare-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    previous_ = fs::current_path();
    fs::current_path(dir_);
    std::ofstream(dir_ / "notes") << "x";
    std::ofstream(dir_ / ".hidden") << "x";
    fs::create_directory(dir_ / "route");
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  fs::path dir_, previous_;
};

TEST_F(BareFile, Rules) {
  struct Case {
    std::vector<std::string> argv;
    bool bare;
  };
  const Case cases[] = {
      {{"tavrin"}, false},
      {{"tavrin", "--help"}, false},
      {{"tavrin", "route"}, false},       // a command wins over an existing folder
      {{"tavrin", "pending"}, false},     // hidden aliases count
      {{"tavrin", "notes.md"}, true},     // extension, missing file
      {{"tavrin", "notes"}, true},        // exists
      {{"tavrin", "missing"}, false},
      {{"tavrin", "docs/notes"}, true},   // two components
      {{"tavrin", "./x"}, true},
      {{"tavrin", "/notes"}, true},
      {{"tavrin", ".hidden"}, true},      // exists
      {{"tavrin", ".notes"}, false},      // no extension, missing
      {{"tavrin", "a.b"}, true},
      {{"tavrin", "\xff.md"}, false},     // not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(is_bare_file_invocation(c.argv, kRoot), c.bare) << c.argv.back();
}

}  // namespace
}  // namespace tavrin::app
