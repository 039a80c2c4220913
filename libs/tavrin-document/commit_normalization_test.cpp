#include "tavrin-document/commit_normalization.hpp"

#include <gtest/gtest.h>

#include "tavrin-document-services/document_services.hpp"

namespace tavrin::document {
namespace {

#define GLYPH "\xe2\x9d\xaf"

const DocumentServices kServices = default_document_services();

// Stand-ins for the Markdown layer: a user prompt is a line with "please",
// "fix" or a question mark; list items are "- ", "* ", "+ " or digits and
// ". " or ") ".
std::optional<std::string> list_item_text(std::string_view line) {
  std::string_view rest = line;
  if (rest.starts_with(GLYPH)) rest.remove_prefix(3);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  std::size_t skip = 0;
  if (rest.starts_with("- ") || rest.starts_with("* ") || rest.starts_with("+ ")) {
    skip = 2;
  } else {
    std::size_t d = 0;
    while (d < rest.size() && rest[d] >= '0' && rest[d] <= '9') ++d;
    if (d == 0 || !(rest.substr(d).starts_with(". ") || rest.substr(d).starts_with(") "))) return std::nullopt;
    skip = d + 2;
  }
  std::string_view text = rest.substr(skip);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

const PromptLineServices kPrompts{
    [](std::string_view line, bool) {
      return line.find("please") != std::string_view::npos || line.find("fix") != std::string_view::npos ||
             line.ends_with("?");
    },
    list_item_text,
    [](std::string_view text) -> Result<std::string> {
      if (!text.starts_with("---\n")) return std::string(text);
      auto end = text.find("\n---\n", 3);
      if (end == std::string_view::npos) return fail("Unterminated frontmatter block");
      return std::string(text.substr(end + 5));
    },
};

TEST(MarkExchangePromptLines, Table) {
  struct Case {
    std::string name, input, expected;
  };
  const Case cases[] = {
      {"block under boundary is marked whole",
       "<!-- agent:boundary:1 -->\nplease fix the parser\nand the lexer\n### Re: Parser\nDone.\n",
       "<!-- agent:boundary:1 -->\n" GLYPH " please fix the parser\n" GLYPH " and the lexer\n### Re: Parser\nDone.\n"},
      {"blank line separates", "please fix\n\n### Re: x\n", "please fix\n\n### Re: x\n"},
      {"previous response body", "### Re: A\ntext\n### Re: B\n", "### Re: A\ntext\n### Re: B\n"},
      {"under other comment from first prompt line",
       "<!-- agent:exchange -->\nintro words\nplease fix it\nmore\n### Re: x\n",
       "<!-- agent:exchange -->\nintro words\n" GLYPH " please fix it\n" GLYPH " more\n### Re: x\n"},
      {"no prompt line", "just words\n### Re: x\n", "just words\n### Re: x\n"},
      {"heading in fence ignored", "please fix\n```\n### Re: x\n```\n", "please fix\n```\n### Re: x\n```\n"},
      {"fenced line stops walk", "```\ncode\n```\nplease fix\n#### Re: x\n", "```\ncode\n```\n" GLYPH " please fix\n#### Re: x\n"},
      {"four backticks close three", "```\nx\n````\nplease fix\n### Re: y\n", "```\nx\n````\n" GLYPH " please fix\n### Re: y\n"},
      {"tildes do not close backticks", "```\nx\n~~~\nplease fix\n### Re: y\n", "```\nx\n~~~\nplease fix\n### Re: y\n"},
      {"run with text does not close", "```\n```x\nplease fix\n### Re: y\n", "```\n```x\nplease fix\n### Re: y\n"},
      {"two and six hashes are no headings", "please fix\n## Re: x\nplease fix\n###### Re: y\n",
       "please fix\n## Re: x\nplease fix\n###### Re: y\n"},
      {"indented heading counts", "please fix\n  ### Re: x\n", GLYPH " please fix\n  ### Re: x\n"},
      {"glyph and list items stay",
       "<!-- agent:boundary:1 -->\n" GLYPH "already\n- add a test\n2) rerun\n- \n### Re: x\n",
       "<!-- agent:boundary:1 -->\n" GLYPH "already\n- add a test\n2) rerun\n" GLYPH " - \n### Re: x\n"},
      {"indent and crlf kept", "  please fix it\r\n### Re: x\r\n", "  " GLYPH " please fix it\r\n### Re: x\r\n"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(mark_exchange_prompt_lines(c.input, kPrompts), c.expected) << c.name;
}

TEST(CommitNormalizeExchange, RewritesExchangesOfTheAuthorityText) {
  std::string doc = "---\nt: 1\n---\n# H (HEAD)\n<!-- agent:exchange -->\nplease fix\n### Re: x\n<!-- /agent:exchange -->\n"
                    "<!-- agent:exchange-notes -->\nplease fix\n### Re: y\n<!-- /agent:exchange-notes -->\n";
  EXPECT_EQ(commit_normalize_exchange(doc, kServices, kPrompts),
            "---\nt: 1\n---\n# H\n<!-- agent:exchange -->\n" GLYPH " please fix\n### Re: x\n<!-- /agent:exchange -->\n"
            "<!-- agent:exchange-notes -->\nplease fix\n### Re: y\n<!-- /agent:exchange-notes -->");
  // Nothing to mark, broken frontmatter, broken components: the authority text.
  EXPECT_EQ(commit_normalize_exchange("a (HEAD)\n# b (HEAD)\n", kServices, kPrompts), "a (HEAD)\n# b");
  EXPECT_EQ(commit_normalize_exchange("---\nx\n<!-- agent:exchange -->\nplease fix\n### Re: x\n<!-- /agent:exchange -->\n",
                                      kServices, kPrompts),
            "---\nx\n<!-- agent:exchange -->\nplease fix\n### Re: x\n<!-- /agent:exchange -->");
  EXPECT_EQ(commit_normalize_exchange("", kServices, kPrompts), "");
}

TEST(ComponentSkeleton, KeepsMarkersAndOutsideText) {
  EXPECT_EQ(*component_skeleton("a\n<!-- agent:x -->\n<!-- agent:y -->\nb\n<!-- /agent:y -->\n<!-- /agent:x -->\nc", kServices),
            "a\n<!-- agent:x -->\n<!-- /agent:x -->\nc");
  EXPECT_EQ(*component_skeleton("plain", kServices), "plain");
  EXPECT_EQ(*component_skeleton("", kServices), "");
  EXPECT_EQ(component_skeleton("<!-- agent:x -->", kServices), std::nullopt);
  EXPECT_EQ(normalized_trimmed_document("  \n# a (HEAD)\n\n", kServices), "# a");
}

}  // namespace
}  // namespace tavrin::document
