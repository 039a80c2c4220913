#include "tavrin-element-exchange/prompt_glyphs.hpp"

#include <gtest/gtest.h>

namespace tavrin::element_exchange {
namespace {

const std::string G = "\u276F ";
const std::string kMarker = "<!-- agent:boundary:0123abcd -->\n";

std::string doc(const std::string& exchange) {
  return "# Title\n\n<!-- agent:exchange -->\n" + exchange + "<!-- /agent:exchange -->\n";
}

const std::string kSnapshot = G + "first ask\n\n### Re: topic\n\nThe answer is here.\n";

TEST(RestorePromptGlyphs, Table) {
  struct Case {
    std::string name;
    std::string base_exchange;      // the base; the content is the same text
    std::string expected_exchange;  // the content's exchange after the call
  };
  const std::vector<Case> cases = {
      {"no change", kSnapshot, kSnapshot},
      {"an actionable line after a response becomes a prompt", kSnapshot + "\nrun the tests\n",
       kSnapshot + "\n" + G + "run the tests\n"},
      {"inside a fence it is no prompt", kSnapshot + "\n```\nrun the tests\n```\n", kSnapshot + "\n```\nrun the tests\n```\n"},
      {"a rewritten response sentence is an edit",
       G + "first ask\n\n### Re: topic\n\nThe answer is there.\n", G + "first ask\n\n### Re: topic\n\nThe answer is there.\n"},
      {"glyph lines, comments and compaction notices are never candidates",
       kSnapshot + "\n" + G + "already\n<!-- note -->\n*Compacted. Content archived to `a.md`*\n",
       kSnapshot + "\n" + G + "already\n<!-- note -->\n*Compacted. Content archived to `a.md`*\n"},
      {"a candidate is rewritten everywhere outside fences in the head",
       "run the tests\n```\nrun the tests\n```\n" + kSnapshot + "\nrun the tests\n",
       G + "run the tests\n```\nrun the tests\n```\n" + kSnapshot + "\n" + G + "run the tests\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(restore_prompt_glyphs(doc(c.base_exchange), doc(c.base_exchange), doc(kSnapshot)), doc(c.expected_exchange))
        << c.name;
  }
}

TEST(RestorePromptGlyphs, HeadingsOutsideResponses) {
  const std::string snapshot = "## Notes\n\nold line\n";
  // The line added under a renamed heading is a candidate. (The renamed
  // heading itself is added text that the prompt builder reads as a prompt
  // line, so it gets the glyph behind its hashes.)
  const std::string renamed = "## Notes (old)\n\nold line\nask about caching\n";
  EXPECT_EQ(restore_prompt_glyphs(doc(renamed), doc(renamed), doc(snapshot)),
            doc("## " + G + "Notes (old)\n\nold line\n" + G + "ask about caching\n"));
  // Under a new heading, plain lines are response edits.
  const std::string added = snapshot + "## Ideas\nsome idea text\n";
  EXPECT_EQ(restore_prompt_glyphs(doc(added), doc(added), doc(snapshot)), doc(added));
}

TEST(RestorePromptGlyphs, TailAndLineEnds) {
  const std::string base = kSnapshot + "\nrun the tests\n" + kMarker + "run the tests\n";
  EXPECT_EQ(restore_prompt_glyphs(doc(base), doc(base), doc(kSnapshot)),
            doc(kSnapshot + "\n" + G + "run the tests\n" + kMarker + "run the tests\n"));

  // The content's head uses CR LF: a rewrite gives LF line ends; no rewrite
  // leaves it untouched.
  const std::string crlf = "old\r\nrun the tests\r\n";
  const std::string base_lf = kSnapshot + "\nrun the tests\n";
  EXPECT_EQ(restore_prompt_glyphs(doc(crlf), doc(base_lf), doc(kSnapshot)), doc("old\n" + G + "run the tests\n"));
  EXPECT_EQ(restore_prompt_glyphs(doc(crlf), doc(kSnapshot), doc(kSnapshot)), doc(crlf));

  // Without an exchange, or with markup that does not parse, nothing changes.
  EXPECT_EQ(restore_prompt_glyphs("plain\n", doc(base_lf), doc(kSnapshot)), "plain\n");
  EXPECT_EQ(restore_prompt_glyphs(doc(base_lf) + "<!-- agent:x -->\n", doc(base_lf), doc(kSnapshot)),
            doc(base_lf) + "<!-- agent:x -->\n");
}

TEST(StripBoundaryLinesKeepEnd, Table) {
  EXPECT_EQ(strip_boundary_lines_keep_end("a\r\n" + kMarker + "b\n"), "a\nb\n");
  EXPECT_EQ(strip_boundary_lines_keep_end("a\n" + kMarker + "b"), "a\nb");
  EXPECT_EQ(strip_boundary_lines_keep_end(kMarker), "");
}

}  // namespace
}  // namespace tavrin::element_exchange
