#include "tavrin-turn/response_presence.hpp"

#include <gtest/gtest.h>

#include "tavrin-turn/response_body.hpp"

namespace tavrin::turn {
namespace {

struct PresenceCase {
  const char* name;
  const char* response;
  const char* document;
  bool present;
};

const PresenceCase kPresenceCases[] = {
    {"empty response", "", "", true},
    {"white space only", "  \n\t\n", "anything\n", true},
    {"only empty patch blocks", "<!-- patch:exchange -->\n<!-- /patch:exchange -->\n", "", true},
    {"plain contiguous run", "alpha\nbeta\n", "x\nalpha\nbeta\ny\n", true},
    {"line between breaks the run", "alpha\nbeta\n", "alpha\nother\nbeta\n", false},
    {"crlf document", "alpha\nbeta\n", "alpha\r\nbeta\r\n", true},
    {"indentation counts", "alpha\n", "  alpha\n", false},
    {"trailing space counts", "alpha\n", "alpha \n", false},
    {"head suffix on exchange heading", "### Re: hello\nbody\n", "### Re: hello (HEAD)\nbody\n", true},
    {"head suffix on bold heading", "**Re: hello**\nbody\n", "**Re: hello** (HEAD)\nbody\n", true},
    {"head suffix on other line", "plain\nbody\n", "plain (HEAD)\nbody\n", false},
    {"queue prompt block skipped", "a\nb\n", "a\n> **Queue prompt:**\n> quoted\nb\n", true},
    {"prompt glyph forgiven loosely", "ask this\n", "\xE2\x9D\xAF ask this\n", true},
    {"exchange patch body", "<!-- patch:exchange -->\n### Re: q\nanswer\n<!-- /patch:exchange -->\n",
     "<!-- agent:exchange -->\n### Re: q\nanswer\n<!-- /agent:exchange -->\n", true},
    {"patch body absent", "<!-- patch:exchange -->\nnew answer\n<!-- /patch:exchange -->\n", "old answer\n",
     false},
    {"found after transient fragments go", "a\nb\n", "a <!-- no-pending-capture -->\nb\n", true},
};

TEST(ResponsePresence, FollowsTheCaseTable) {
  for (const auto& c : kPresenceCases)
    EXPECT_EQ(response_already_present_in_document(c.response, c.document), c.present) << c.name;
}

TEST(ResponsePresence, MarkerOnlyResponseHasNoSignificantLines) {
  EXPECT_FALSE(response_already_present_in_text("<!-- agent:x -->\n", "<!-- agent:x -->\n\n"));
  EXPECT_FALSE(response_lines_present_loose("<!-- agent:x -->\n", "<!-- /agent:x -->\n"));
}

TEST(ResponsePresence, CommentWithoutColonIsAnOrdinaryLine) {
  EXPECT_EQ(significant_response_line("<!-- agentx -->"), "<!-- agentx -->");
  EXPECT_EQ(significant_response_line("   <!-- /agent:x -->"), std::nullopt);
}

TEST(ResponseBody, PrefersExchangeBlocksThenUnmanagedBlocksThenRemainder) {
  EXPECT_EQ(normalize_response_body("<!-- patch:backlog -->\n- b\n<!-- /patch:backlog -->\n"
                                    "<!-- patch:exchange -->\n\nreply\n\n<!-- /patch:exchange -->\n"),
            "reply\n");
  EXPECT_EQ(normalize_response_body("<!-- patch:notes -->\nn\n<!-- /patch:notes -->\n"
                                    "<!-- patch:review -->\nr\n<!-- /patch:review -->\n"),
            "n\n");
  EXPECT_EQ(normalize_response_body("intro\n<!-- patch:notes -->\nn\n<!-- /patch:notes -->\n"), "intro\n");
}

TEST(ResponseBody, EscapesComponentMarkers) {
  EXPECT_EQ(normalize_response_body("a <!-- agent:done --> b\n"), "a &lt;!-- agent:done --&gt; b\n");
}

TEST(PatchBlocks, LegacyPendingBlockFails) {
  auto parsed = parse_patch_blocks("<!-- patch:pending -->\n- x\n");
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().message(),
            "legacy pending patch block is no longer supported; use `<!-- replace:pending -->` instead");
}

TEST(PatchBlocks, UnclosedOpenerVanishesAndMarkersInCodeDoNotCount) {
  auto parsed = parse_patch_blocks("<!--patch:exchange a=\"1\"-->\ntext\n<!--/patch:exchange-->\n");
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(parsed->blocks.empty());
  EXPECT_EQ(parsed->unmatched, "text\n<!--/patch:exchange-->");
  auto in_code = parse_patch_blocks("`<!-- patch:exchange -->`\n");
  ASSERT_TRUE(in_code);
  EXPECT_TRUE(in_code->blocks.empty());
}

}  // namespace
}  // namespace tavrin::turn
