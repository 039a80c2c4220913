#include "tavrin-controller-io/source_checkout.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

namespace fs = std::filesystem;

namespace tavrin::controller {
namespace {

std::optional<bool> dogfood_line(std::string_view text) {
  if (text.find("tavrin_dogfood: true") != std::string_view::npos) return true;
  if (text.find("tavrin_dogfood: false") != std::string_view::npos) return false;
  return std::nullopt;
}

class SourceCheckoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrin-checkout-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = fs::canonical(pattern);
    fs::create_directories(root_ / ".tavrin");
  }
  void TearDown() override { fs::remove_all(root_); }
  void write(const fs::path& relative, std::string_view text) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << text;
  }
  std::optional<fs::path> detect(const fs::path& relative, std::string_view text = "plain\n") {
    write(relative, text);
    return detect_source_checkout(root_ / relative, dogfood_line);
  }
  fs::path root_;
};

TEST_F(SourceCheckoutTest, CheckoutUnderSrcTavrinClaimsItsTaskDocuments) {
  write("src/tavrin/CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)\nproject(tavrin VERSION 1.0)\n");
  fs::path checkout = root_ / "src/tavrin";
  struct Case {
    const char* document;
    bool belongs;
  };
  const Case cases[] = {
      {"tasks/tavrin/plan.md", true},   {"tasks/software/tavrin.md", true}, {"tasks/tavrin-refactor.md", true},
      {"src/tavrin/docs/notes.md", true}, {"tasks/other.md", false},       {"tasks/software/other.md", false},
      {"notes/tavrin.md", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detect(c.document), c.belongs ? std::optional<fs::path>(checkout) : std::nullopt) << c.document;
  }
  EXPECT_EQ(detect("notes/x.md", "tavrin_dogfood: true\n"), checkout);
  EXPECT_EQ(detect("src/tavrin/docs/y.md", "tavrin_dogfood: false\n"), std::nullopt);
}

TEST_F(SourceCheckoutTest, ProjectThatIsTheCheckoutClaimsEveryDocument) {
  write("CMakeLists.txt", "project(tavrin)\n");
  EXPECT_EQ(detect("anywhere/x.md"), root_);
  EXPECT_EQ(detect("anywhere/y.md", "tavrin_dogfood: false\n"), std::nullopt);
}

TEST_F(SourceCheckoutTest, OtherManifestsAndOutsidersGiveNothing) {
  write("CMakeLists.txt", "project( tavrin)\nproject(tavrin-tools)\n");
  EXPECT_EQ(detect("tasks/tavrin/plan.md"), std::nullopt);
  EXPECT_EQ(detect_source_checkout(root_ / "missing.md", dogfood_line), std::nullopt);
  fs::path outside = fs::temp_directory_path() / "tavrin-checkout-outside.md";
  std::ofstream(outside) << "tavrin_dogfood: true\n";
  EXPECT_EQ(detect_source_checkout(outside, dogfood_line), std::nullopt);
  fs::remove(outside);
}

}  // namespace
}  // namespace tavrin::controller
