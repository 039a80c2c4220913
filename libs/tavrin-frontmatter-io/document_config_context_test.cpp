#include "tavrin-frontmatter-io/document_config_context.hpp"

#include <gtest/gtest.h>

#include "tavrin-frontmatter-io/test_support.hpp"

namespace tavrin::frontmatter {
namespace {

using testing::ScopedCwd;
using testing::TempDir;

ProjectConfig with_session(std::string name) {
  ProjectConfig config;
  config.tmux_session = std::move(name);
  return config;
}

TEST(LoadDocumentConfigContext, ConfigurationAndPathUnderTheNearestRoot) {
  TempDir dir;
  dir.write("p/.tavrin/config.toml", "tmux_session = \"outer\"\n");
  dir.write("p/inner/.tavrin/config.toml", "tmux_session = \"inner\"\n");
  auto top = dir.write("p/notes/plan.md", "# plan\n");
  auto nested = dir.write("p/inner/docs/a.md", "# a\n");
  auto at_root = dir.write("p/inner/b.md", "# b\n");
  dir.mkdir("elsewhere");
  std::filesystem::create_symlink(nested, dir.path() / "elsewhere/link.md");
  ScopedCwd cwd(dir.path() / "p");

  struct Case {
    std::string name;
    std::filesystem::path document;
    DocumentConfigContext expected;
  };
  const Case cases[] = {
      {"absolute", top, {with_session("outer"), "notes/plan.md"}},
      {"relative to the current folder", "notes/plan.md", {with_session("outer"), "notes/plan.md"}},
      {"dot segments", "notes/../notes/plan.md", {with_session("outer"), "notes/plan.md"}},
      {"inner project wins", nested, {with_session("inner"), "docs/a.md"}},
      {"directly in the root", at_root, {with_session("inner"), "b.md"}},
      {"link resolves to its target's project", dir.path() / "elsewhere/link.md", {with_session("inner"), "docs/a.md"}},
      // Not canonicalizable: the root is still found by walking the given
      // path, and the relative part of a path that is not yet written comes
      // from the path as given.
      {"missing document inside the project", dir.path() / "p/notes/new.md", {with_session("outer"), "notes/new.md"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(load_document_config_context(c.document), c.expected);
  }
}

TEST(LoadDocumentConfigContext, OutsideEveryProjectGivesAnEmptyPath) {
  TempDir dir;
  auto doc = dir.write("loose/doc.md", "# doc\n");
  ScopedCwd cwd(dir.path());
  auto context = load_document_config_context(doc);
  EXPECT_EQ(context.relative_path, "");
  EXPECT_EQ(context.config, ProjectConfig{});
}

TEST(LoadDocumentConfigContext, KeepsTheWholePathWhenTheRootIsNoPrefixOfIt) {
  // A relative path that cannot be canonicalized is walked from the current
  // folder, so its root is absolute and cannot be stripped from it.
  TempDir dir;
  dir.mkdir(".tavrin");
  ScopedCwd cwd(dir.path());
  EXPECT_EQ(load_document_config_context("drafts/new.md").relative_path, "drafts/new.md");
}

}  // namespace
}  // namespace tavrin::frontmatter
