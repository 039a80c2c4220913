#include "tavrin-controller-io/binary_freshness.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace tavrin::controller {
namespace {

constexpr std::uint64_t kBase = 1'700'000'000;

class BinaryFreshnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrin-freshness-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = fs::canonical(pattern);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Writes a file under the root with the given modification time.
  fs::path touch(const fs::path& relative, std::uint64_t secs, std::string_view text = "x\n") {
    fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    struct timespec times[2] = {{static_cast<time_t>(secs), 0}, {static_cast<time_t>(secs), 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    return path;
  }

  std::uint64_t newest(const fs::path& folder) {
    std::uint64_t value = 0;
    newest_source_mtime(folder, value);
    return value;
  }

  EnvironmentLookup env(std::map<std::string, std::string> values) {
    return [values](std::string_view name) -> std::optional<std::string> {
      auto it = values.find(std::string(name));
      if (it == values.end()) return std::nullopt;
      return it->second;
    };
  }

  fs::path root_;
};

TEST_F(BinaryFreshnessTest, CheckoutIsFoundByItsManifestLine) {
  struct Case {
    const char* manifest_path;
    const char* manifest;
    const char* expected;  // relative to the root ("" for the root); nullptr for none
  };
  const Case cases[] = {
      {"CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)\n  project(tavrin VERSION 1.0)  \n", ""},
      {"src/tavrin/CMakeLists.txt", "project(tavrin)\n", "src/tavrin"},
      {"CMakeLists.txt", "project(tavrin-tools)\nproject( tavrin)\n# see project(tavrin)\n", nullptr},
      {"Cargo.toml", "project(tavrin)\n", nullptr},
  };
  for (const auto& c : cases) {
    fs::remove_all(root_ / "CMakeLists.txt");
    fs::remove_all(root_ / "src");
    fs::remove_all(root_ / "Cargo.toml");
    touch(c.manifest_path, kBase, c.manifest);
    auto found = find_source_checkout(root_);
    if (c.expected == nullptr) {
      EXPECT_EQ(found, std::nullopt) << c.manifest;
    } else {
      EXPECT_EQ(found, std::string_view(c.expected).empty() ? root_ : root_ / c.expected) << c.manifest;
    }
  }
}

TEST_F(BinaryFreshnessTest, NewestSourceTimeSkipsBuildOutputLinksAndOtherFiles) {
  touch("README.md", kBase);
  touch("libs/a/a.cpp", kBase + 10);
  touch("libs/a/CMakeLists.txt", kBase + 20);
  for (const char* skipped : {"build/x.cpp", "target/notes.md", "node_modules/p/readme.md", ".git/x.md",
                              ".tavrin/doc.md", "dist/y.hpp", ".ostrin/z.md"})
    touch(skipped, kBase + 1000);
  touch("notes.txt", kBase + 1000);
  touch(".md", kBase + 1000);  // a name whose only dot starts it has no extension
  fs::path outside = touch("elsewhere/late.md", kBase + 2000);
  fs::create_directories(root_ / "tree");
  fs::create_directory_symlink(outside.parent_path(), root_ / "tree" / "linked");
  fs::create_symlink(outside, root_ / "tree" / "late.md");

  EXPECT_EQ(newest(root_ / "tree"), 0u);
  fs::remove_all(root_ / "elsewhere");
  EXPECT_EQ(newest(root_), kBase + 20);
  std::uint64_t higher = kBase + 5000;
  newest_source_mtime(root_, higher);
  EXPECT_EQ(higher, kBase + 5000);
  std::uint64_t missing = 7;
  newest_source_mtime(root_ / "no-such-folder", missing);
  EXPECT_EQ(missing, 7u);
}

TEST_F(BinaryFreshnessTest, StampsLookAtTheInstallFolderAndBothBuildOutputs) {
  fs::path home = root_ / "home";
  touch("home/.local/bin/tavrin", kBase + 1);
  touch("home/.local/bin/libtavrin-editor.so", kBase + 2);
  touch("home/.local/bin/libtavrin-core.so", kBase + 3);
  touch("home/.local/bin/libtavrin-newer.so.txt", kBase + 99);
  touch("home/.local/bin/libother.so", kBase + 99);
  fs::path checkout = root_ / "checkout";
  touch("checkout/build/release/src/tavrin", kBase + 4);
  touch("checkout/build/local-install/src/tavrin", kBase + 5);
  touch("checkout/build/local-install/src/libtavrin.so", kBase + 6);

  const fs::path bin = home / ".local" / "bin";
  EXPECT_EQ(find_built_binaries(checkout, env({{"HOME", home.string()}})),
            (std::vector<BinaryFreshnessStamp>{{(bin / "tavrin").string(), kBase + 1},
                                               {bin.string() + " shared library", kBase + 3},
                                               {"built tavrin", kBase + 5},
                                               {"built shared library", kBase + 6}}));

  // The install prefix wins over HOME; an empty one counts as unset.
  touch("prefix/bin/tavrin", kBase + 7);
  auto prefixed = find_built_binaries(checkout, env({{"CMAKE_INSTALL_PREFIX", (root_ / "prefix").string()},
                                                     {"HOME", home.string()}}));
  EXPECT_EQ(prefixed[0], (BinaryFreshnessStamp{(root_ / "prefix/bin/tavrin").string(), kBase + 7}));
  EXPECT_EQ(prefixed[1].modified, std::nullopt);
  auto empty_prefix = find_built_binaries(checkout, env({{"CMAKE_INSTALL_PREFIX", ""}, {"HOME", home.string()}}));
  EXPECT_EQ(empty_prefix[0].modified, kBase + 1);

  auto no_home = find_built_binaries(checkout, env({}));
  EXPECT_EQ(no_home[0].modified, std::nullopt);
  EXPECT_EQ(no_home[1].modified, std::nullopt);
  EXPECT_EQ(no_home[2].modified, kBase + 5);
  EXPECT_EQ(no_home[3].modified, kBase + 6);
}

TEST_F(BinaryFreshnessTest, StaleMeansOlderThanTheNewestSourceByMoreThanTheTolerance) {
  const std::vector<BinaryFreshnessStamp> stamps = {{"a", kBase - 299},
                                                    {"b", kBase - 301},
                                                    {"c", std::nullopt},
                                                    {"d", kBase - 300},
                                                    {"e", UINT64_MAX - 10},
                                                    {"f", 0}};
  EXPECT_EQ(stale_binary_labels(kBase, stamps), (std::vector<std::string>{"b", "f"}));
  EXPECT_EQ(stale_binary_labels(UINT64_MAX, stamps), (std::vector<std::string>{"a", "b", "d", "f"}));
}

}  // namespace
}  // namespace tavrin::controller
