#include "tavrin-document/queue_free_authority.hpp"

#include <gtest/gtest.h>

#include "tavrin-document-services/document_services.hpp"
#include "tavrin-document/text_lines.hpp"

namespace tavrin::document {
namespace {

#define GLYPH "\xe2\x9d\xaf"
#define WIP "\xf0\x9f\x9a\xa7"
#define DASH " \xe2\x80\x94 "

const DocumentServices kServices = default_document_services();

// Stand-in for the queue code's control-line filter.
std::string drop_queue_keys(std::string_view text) {
  std::vector<std::string_view> kept;
  for (const auto& line : split_lines(text)) {
    auto t = trim_start(line.text);
    if (!t.starts_with("queue:") && !t.starts_with("queue_active:")) kept.push_back(line.text);
  }
  return join_lines(kept);
}

std::string hash_of(std::string_view text) { return authority_hash_ignoring_queue(text, kServices, drop_queue_keys); }

TEST(AuthorityHashIgnoringQueue, QueueChangesDoNotCount) {
  const std::string base = "---\nqueue: a\n---\n<!-- agent:queue -->\n- one\n<!-- /agent:queue -->\nbody\n";
  EXPECT_EQ(hash_of(base), hash_of("---\nqueue_active: b\n---\n<!-- agent:queue mode=x -->\n- two\n<!-- /agent:queue -->\nbody"));
  EXPECT_NE(hash_of(base), hash_of("---\nqueue: a\n---\n<!-- agent:queue -->\n- one\n<!-- /agent:queue -->\nbody2\n"));
  EXPECT_EQ(normalized_text_without_queue_content(base, kServices, drop_queue_keys),
            "---\n---\n<!-- agent:queue -->\n<!-- /agent:queue -->\nbody");
  // The line after the queue stays its own line, so its markers still go.
  EXPECT_EQ(hash_of("<!-- agent:queue -->\n<!-- /agent:queue -->\n# H (HEAD)\n"),
            hash_of("<!-- agent:queue -->\n<!-- /agent:queue -->\n# H\n"));
  // Unparsable components: control lines and markers still go; body lines too.
  EXPECT_EQ(normalized_text_without_queue_content("<!-- agent:x -->\n  queue: 1\n# H (HEAD)\n", kServices, drop_queue_keys),
            "<!-- agent:x -->\n# H");
  EXPECT_EQ(strip_queue_active_lines("a\n queue_active: x\r\nqueue: y\n"), "a\nqueue: y");
}

TEST(ProjectionEquality, PromptGlyphsOnExchangeLinesOnly) {
  auto ex = [](std::string content) { return "<!-- agent:exchange -->\n" + content + "<!-- /agent:exchange -->\n"; };
  EXPECT_TRUE(equal_after_projection_normalization(ex(GLYPH " " WIP " fix it\n"), ex("fix it\n"), kServices));
  EXPECT_TRUE(equal_after_projection_normalization(ex("### " GLYPH " x\n"), ex("### x\n"), kServices));
  EXPECT_FALSE(equal_after_projection_normalization(ex("x\n<!-- agent:boundary:1 -->\n"), ex("x\n"), kServices));
  EXPECT_FALSE(equal_after_projection_normalization(ex("# x (HEAD)\n"), ex("# x\n"), kServices));
  EXPECT_FALSE(equal_after_projection_normalization(ex("```\n" GLYPH " x\n```\n"), ex("```\nx\n```\n"), kServices));
  EXPECT_FALSE(equal_after_projection_normalization(GLYPH " outside\n", "outside\n", kServices));
  // Unparsable: the whole text is normalized.
  EXPECT_TRUE(equal_after_projection_normalization("<!-- agent:x -->\n" GLYPH " a", "<!-- agent:x -->\na", kServices));
}

TEST(StripResponseHeadingSuffixes, Table) {
  struct Case {
    std::string input, expected;
  };
  const Case cases[] = {
      {"### Re: a" DASH "b" DASH "c\n", "### Re: a" DASH "b\n"},
      {"### Re: plain\n", "### Re: plain\n"},
      {"```\n### Re: a" DASH "b\n```\n", "```\n### Re: a" DASH "b\n```\n"},
      {"####### Re: a" DASH "b", "####### Re: a" DASH "b"},
      {"## Re: a" DASH "b", "## Re: a"},
      {"  ###   Re: a" DASH "b", "  ###   Re: a"},
      {"Re: a" DASH "b", "Re: a" DASH "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_response_heading_suffixes(c.input), c.expected) << c.input;
  EXPECT_EQ(normalized_response_heading("## Re: a", kServices), std::nullopt);
  EXPECT_EQ(normalized_response_heading(" #### Re: x" DASH "y (HEAD)", kServices), std::optional<std::string>("#### Re: x"));
}

TEST(IsStaleResponseCollapse, Table) {
  const std::string basis = "> prompt about #ab12\n### Re: fix [#ab12]\nanswer\n### Re: other\nmore\n";
  struct Case {
    std::string name, candidate;
    bool expected;
  };
  const Case cases[] = {
      {"equal after normalization", basis + "<!-- agent:boundary:1 -->\n", false},
      {"candidate adds a line", "> prompt about #ab12\nnew line\n", false},
      {"lost heading with quoted id", "> prompt about #ab12\n### Re: other\nmore\n", true},
      {"no quote names the id", "### Re: other\nmore\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_stale_response_collapse(basis, c.candidate, kServices), c.expected) << c.name;
  EXPECT_FALSE(is_stale_response_collapse("### Re: no id\nx\n", "x\n", kServices));
}

}  // namespace
}  // namespace tavrin::document
