#include "tavrin-document/archive_references.hpp"

#include <gtest/gtest.h>

namespace tavrin::document {
namespace {

using Refs = std::vector<std::string>;

TEST(ArchiveReferences, ScansNotesInOrder) {
  struct Case {
    const char* text;
    Refs expected;
  };
  const Case cases[] = {
      {"", {}},
      {"nothing archived here", {}},
      {"*Compacted. Content archived to `.tavrin/archives/a-20260101-000000.md`*\n", {".tavrin/archives/a-20260101-000000.md"}},
      {"archived to ` spaced.md `\nand archived to `b.md` and again archived to `b.md`", {"spaced.md", "b.md", "b.md"}},
      // A note without its closing backtick runs into the next note and yields nothing.
      {"archived to `open.md\narchived to `closed.md`", {"closed.md"}},
      {"archived to `open.md", {}},
      {"archived to `   ` then archived to `x.md`", {"x.md"}},
      // "archived to" without a backtick right after is not a note.
      {"archived to disk, archived to  `y.md`", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(archive_references_in(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace tavrin::document
