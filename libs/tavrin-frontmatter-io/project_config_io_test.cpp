#include "tavrin-frontmatter-io/project_config_io.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tavrin-frontmatter-io/test_support.hpp"

namespace tavrin::frontmatter {
namespace {

using testing::slurp;
using testing::TempDir;

struct Notices {
  std::vector<std::string> lines;
  NoticeSink sink() {
    return [this](std::string_view l) { lines.emplace_back(l); };
  }
};

TEST(ProjectConfigPath, NearestRootElseCwd) {
  TempDir dir;
  dir.mkdir("p/.tavrin");
  auto inner = dir.mkdir("p/a/b");
  EXPECT_EQ(project_config_path_from(inner), dir.path() / "p/.tavrin/config.toml");
  auto outside = dir.mkdir("q");
  EXPECT_EQ(project_config_path_from(outside), outside / ".tavrin/config.toml");
}

TEST(LoadProjectConfig, MissingEmptyAndBrokenFiles) {
  TempDir dir;
  Notices n;
  auto path = dir.path() / ".tavrin/config.toml";
  EXPECT_EQ(load_project_config(path, n.sink()), ProjectConfig{});
  dir.write(".tavrin/config.toml", "");
  EXPECT_EQ(load_project_config(path, n.sink()), ProjectConfig{});
  EXPECT_TRUE(n.lines.empty());
  dir.write(".tavrin/config.toml", "tmux_session = 5\n");
  auto loaded = load_project_config_checked(path, n.sink());
  EXPECT_EQ(loaded.config, ProjectConfig{});
  EXPECT_TRUE(loaded.unusable.has_value());
  ASSERT_EQ(n.lines.size(), 1u);
  EXPECT_EQ(n.lines[0].rfind("warning: failed to parse " + path.string() + ": TOML parse error at line 1", 0), 0u)
      << n.lines[0];
}

TEST(LoadProjectConfig, UnreadableFileWarnsAndIsNeverOverwritten) {
  TempDir dir;
  auto path = dir.mkdir(".tavrin/config.toml");  // a folder where the file should be
  Notices n;
  auto loaded = load_project_config_checked(path, n.sink());
  EXPECT_TRUE(loaded.unusable.has_value());
  ASSERT_EQ(n.lines.size(), 1u);
  EXPECT_EQ(n.lines[0], "warning: failed to read " + path.string() + ": Is a directory");
  EXPECT_FALSE(set_tmux_session_setting_at(path, "x", n.sink()));
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(LegacyMigration, MergesWritesAndRemoves) {
  TempDir dir;
  Notices n;
  auto path = dir.path() / ".tavrin/config.toml";
  auto legacy = dir.write(".tavrin/components.toml", "[exchange]\npatch = \"append\"\n[status]\n");
  dir.write(".tavrin/config.toml", "[components.status]\npatch = \"prepend\"\n");
  ProjectConfig c = load_project_config(path, n.sink());
  EXPECT_EQ(c.components.at("exchange").patch, "append");
  EXPECT_EQ(c.components.at("status").patch, "prepend");
  EXPECT_FALSE(std::filesystem::exists(legacy));
  ASSERT_EQ(n.lines.size(), 1u);
  EXPECT_EQ(n.lines[0], "[config] migrated 1 component(s) from components.toml \u2192 config.toml");
  EXPECT_EQ(load_project_config(path, n.sink()), c);

  // An empty legacy file beside a missing config still writes one and is removed.
  TempDir dir2;
  dir2.write(".tavrin/components.toml", "");
  Notices n2;
  auto path2 = dir2.path() / ".tavrin/config.toml";
  EXPECT_EQ(load_project_config(path2, n2.sink()), ProjectConfig{});
  EXPECT_TRUE(std::filesystem::exists(path2));
  EXPECT_EQ(n2.lines, std::vector<std::string>{"[config] migrated 0 component(s) from components.toml \u2192 config.toml"});
}

TEST(LegacyMigration, BadLegacyAndBrokenConfigLeaveFilesAlone) {
  TempDir dir;
  Notices n;
  auto path = dir.path() / ".tavrin/config.toml";
  auto legacy = dir.write(".tavrin/components.toml", "x = 1\n");
  load_project_config(path, n.sink());
  EXPECT_TRUE(std::filesystem::exists(legacy));
  ASSERT_EQ(n.lines.size(), 1u);
  EXPECT_EQ(n.lines[0].rfind("warning: failed to parse legacy " + legacy.string() + ": ", 0), 0u);

  dir.write(".tavrin/components.toml", "[exchange]\n");
  dir.write(".tavrin/config.toml", "not toml at all [\n");
  Notices n2;
  load_project_config(path, n2.sink());
  EXPECT_EQ(slurp(path), "not toml at all [\n");
  EXPECT_TRUE(std::filesystem::exists(legacy));
  ASSERT_EQ(n2.lines.size(), 2u);
  EXPECT_NE(n2.lines[1].find("not migrating legacy"), std::string::npos);
}

TEST(TmuxSessionSetters, SetClearAndRefuseBrokenFile) {
  TempDir dir;
  Notices n;
  auto path = dir.path() / "fresh/.tavrin/config.toml";
  ASSERT_TRUE(set_tmux_session_setting_at(path, " work ", n.sink()));
  EXPECT_EQ(load_project_config(path, n.sink()).tmux_session, " work ");
  ASSERT_TRUE(clear_tmux_session_setting_at(path, n.sink()));
  ASSERT_TRUE(clear_tmux_session_setting_at(path, n.sink()));
  EXPECT_EQ(n.lines, (std::vector<std::string>{"[config] updated tmux_session: (none) \u2192  work ",
                                                "[config] cleared tmux_session:  work  \u2192 (auto-detect)",
                                                "[config] cleared tmux_session: (none) \u2192 (auto-detect)"}));

  dir.write("fresh/.tavrin/config.toml", "tmux_session = [\n");
  Notices n2;
  auto refused = set_tmux_session_setting_at(path, "x", n2.sink());
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message().find("refusing to rewrite"), std::string::npos);
  EXPECT_EQ(slurp(path), "tmux_session = [\n");
}

TEST(WriteProjectConfig, CreatesFoldersAndWritesCanonicalText) {
  TempDir dir;
  ProjectConfig c;
  c.documents.include = {"a", "b"};
  auto path = dir.path() / "x/y/config.toml";
  ASSERT_TRUE(write_project_config(c, path));
  EXPECT_EQ(slurp(path), *render_project_config(c));
  EXPECT_EQ(graph_config_path(dir.path()), dir.path() / ".tavrin/config.toml");
  EXPECT_EQ(graph_config_path(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace tavrin::frontmatter
