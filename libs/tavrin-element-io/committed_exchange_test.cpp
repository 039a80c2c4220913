#include "tavrin-element-io/committed_exchange.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tavrin-base/process.hpp"

namespace tavrin::element {
namespace {

namespace fs = std::filesystem;

TEST(CommittedExchangeHasEscapedMarkers, ReadsTheHeadVersion) {
  std::string pattern = (fs::temp_directory_path() / "tavrin-committed-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path repo = fs::canonical(pattern);
  auto git = [&](std::vector<std::string> args) {
    ProcessSpec spec;
    spec.argv = {"git", "-c", "user.name=t", "-c", "user.email=t@example.invalid", "-c", "commit.gpgsign=false"};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.cwd = repo;
    auto run = run_process(spec);
    ASSERT_TRUE(run && run->success()) << (run ? run->stderr_text : run.error().message());
  };
  auto write = [&](const std::string& name, const std::string& text) { std::ofstream(repo / name) << text; };
  const std::string escaped =
      "<!-- agent:exchange -->\nquoted &lt;!-- /agent:exchange --&gt; here\n<!-- /agent:exchange -->\n";
  const std::string fenced = "<!-- agent:exchange -->\n```\n<!-- /agent:exchange -->\n```\n<!-- /agent:exchange -->\n";
  git({"init", "-q"});
  write("escaped.md", escaped);
  write("fenced.md", fenced);
  git({"add", "."});
  git({"commit", "-q", "-m", "c"});
  write("new.md", escaped);
  // Only HEAD counts: a clean working copy of a committed escaped exchange
  // still answers true.
  write("escaped.md", "<!-- agent:exchange -->\nclean\n<!-- /agent:exchange -->\n");

  EXPECT_TRUE(committed_exchange_has_escaped_markers(repo / "escaped.md"));
  EXPECT_FALSE(committed_exchange_has_escaped_markers(repo / "fenced.md"));
  EXPECT_FALSE(committed_exchange_has_escaped_markers(repo / "new.md"));
  fs::remove_all(repo);
}

}  // namespace
}  // namespace tavrin::element
