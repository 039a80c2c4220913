#include "tavrin-element-io/prompt_target_io.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace tavrin::element {
namespace {

namespace fs = std::filesystem;

TEST(PromptTextForDocumentOnDisk, NamesTheDocumentThroughALink) {
  std::string pattern = (fs::temp_directory_path() / "tavrin-target-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  fs::create_directories(dir / "docs");
  std::ofstream(dir / "docs" / "plan.md") << "doc\n";
  fs::create_directory_symlink(dir / "docs", dir / "link");

  EXPECT_EQ(prompt_text_for_document(dir / "docs" / "plan.md", "/tavrin ../link/plan.md tighten it"),
            std::optional<std::string>("tighten it"));
  EXPECT_EQ(prompt_text_for_document(dir / "docs" / "plan.md", "/tavrin missing.md tighten it"), std::nullopt);
  EXPECT_EQ(canonical_or_unchanged(dir / "nope" / ".." / "x"), dir / "nope" / ".." / "x");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tavrin::element
