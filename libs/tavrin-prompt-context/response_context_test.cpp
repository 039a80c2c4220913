#include "tavrin-prompt-context/response_context.hpp"

#include <gtest/gtest.h>

namespace tavrin::prompt_context {
namespace {

std::string section(const std::string& text, const std::string& tag) {
  auto open = text.find("<" + tag);
  auto body = text.find(">\n", open) + 2;
  auto close = text.find("\n</" + tag + ">", body);
  return text.substr(body, close - body);
}

std::string pack(const std::string& document, std::vector<std::string> targets = {"x"},
                 element::SessionAccretionReport report = {}) {
  auto components = element::parse_components(document);
  EXPECT_TRUE(components.has_value());
  ResponseContextInput input{components.value_or(std::vector<element::Component>{}), document, std::move(report),
                             std::move(targets), "TOC", ""};
  return build_response_context(input);
}

TEST(BuildResponseContext, SessionSummary) {
  EXPECT_EQ(section(pack("<!-- agent:exchange -->\nnothing\n<!-- /agent:exchange -->\n"), "session_summary"),
            "No explicit `### Session Summary` block is present yet.");
  EXPECT_EQ(section(pack("<!-- agent:exchange -->\n ### Session Summary\n<!-- /agent:exchange -->\n"), "session_summary"),
            "No explicit `### Session Summary` block is present yet.");
  EXPECT_EQ(section(pack("<!-- agent:exchange -->\n### Session Summary  \n- a\n  ### Re: x\nbody\n"
                         "<!-- /agent:exchange -->\n"),
                    "session_summary"),
            "### Session Summary  \n- a");
}

TEST(BuildResponseContext, BacklogHead) {
  EXPECT_EQ(section(pack("<!-- agent:backlog -->\n- [ ] [#a1] one\n- [/review] [#a2] two\n- [x] [#a3] done\n"
                         "- [ ] [#a4] four\n- [ ] [#a5] five\n<!-- /agent:backlog -->\n"),
                    "backlog_head"),
            "- [ ] [#a1] one\n- [/review] [#a2] two\n- [ ] [#a4] four\n- 1 more active item(s)");
  EXPECT_EQ(section(pack("<!-- agent:backlog -->\n- [x] [#a1] done\n<!-- /agent:backlog -->\n"
                         "<!-- agent:pending -->\n- [ ] [#b1] open\n<!-- /agent:pending -->\n"),
                    "backlog_head"),
            "No active backlog items found.");
}

TEST(BuildResponseContext, RecentTurns) {
  const std::string doc =
      "<!-- agent:exchange -->\n\u276F early ask\n### Re: one\nfirst answer\n### Re: two\nsecond\nrepeat\n"
      "### Re: three\nthird\nrepeat\n<!-- agent:boundary:0123abcd -->\n<!-- /agent:exchange -->\n";
  // The later occurrence decides; a glyph on the target still matches.
  EXPECT_EQ(section(pack(doc, {"\u276F repeat"}), "recent_exchange_turns"), "### Re: three\nthird\nrepeat");
  // Targets select in their own order, each turn once.
  EXPECT_EQ(section(pack(doc, {"third", "first answer", "repeat"}), "recent_exchange_turns"),
            "### Re: three\nthird\nrepeat\n\n### Re: one\nfirst answer");
  // A target before the first turn selects nothing: the last two turns show.
  EXPECT_EQ(section(pack(doc, {"early ask"}), "recent_exchange_turns"),
            "### Re: two\nsecond\nrepeat\n\n### Re: three\nthird\nrepeat");
  EXPECT_EQ(section(pack("<!-- agent:exchange -->\nno turns\n<!-- /agent:exchange -->\n"), "recent_exchange_turns"),
            "No earlier `### Re:` turns are available in the current exchange.");
}

TEST(BuildResponseContext, Assembly) {
  element::SessionAccretionReport report;
  report.level = element::AccretionLevel::Block;
  report.reasons = {"exchange is long...", "second"};
  auto text = pack("<!-- agent:b -->\n<!-- /agent:b -->\n<!-- agent:B -->\n<!-- /agent:B -->\n<!-- agent:b -->\n"
                   "<!-- /agent:b -->\n",
                   {"one", "two\nlines"}, report);
  EXPECT_TRUE(text.starts_with("Accretion reason: exchange is long.\n\nThe session is showing block-level context "
                               "accretion,"))
      << text;
  EXPECT_NE(text.find("\n\n<response_context level=\"block\">\n<prompt_targets oldest_first=\"true\">\n"
                      "<prompt_target index=\"1\">\none\n</prompt_target>\n<prompt_target index=\"2\">\ntwo\nlines\n"
                      "</prompt_target>\n</prompt_targets>\n\n"),
            std::string::npos);
  EXPECT_EQ(section(text, "available_components"), "B\nb");
  EXPECT_TRUE(text.ends_with("<available_components>\nB\nb\n</available_components>\n</response_context>\n\n"));
  EXPECT_EQ(normalize_match_line("  \u276F  x "), "x");
}

}  // namespace
}  // namespace tavrin::prompt_context
