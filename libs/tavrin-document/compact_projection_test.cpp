#include "tavrin-document/compact_projection.hpp"

#include <gtest/gtest.h>

#include "tavrin-document-services/document_services.hpp"
#include "tavrin-document/text_lines.hpp"

namespace tavrin::document {
namespace {

#define GLYPH "\xe2\x9d\xaf"

const DocumentServices kServices = default_document_services();

// Stand-ins for the exchange helpers of the component model.
ExchangeSections split_sections(std::string_view content) {
  ExchangeSections parts;
  bool after = false;
  for (const auto& line : split_lines(content)) {
    std::string text(line.text);
    if (after) {
      parts.after_boundary += text + "\n";
    } else if (text.starts_with("<!-- agent:boundary:")) {
      after = true;
    } else if (text.starts_with("### Re:")) {
      parts.sections.push_back(text + "\n");
    } else if (!parts.sections.empty()) {
      parts.sections.back() += text + "\n";
    } else {
      parts.preamble += text + "\n";
    }
  }
  return parts;
}
std::vector<std::string> titles(const std::vector<std::string>& sections) {
  std::vector<std::string> out;
  for (const auto& s : sections) out.push_back(std::string(trim(s.substr(7, s.find('\n') - 7))));
  return out;
}
std::string truncate(std::string_view text) {
  return text.size() <= 120 ? std::string(text) : std::string(text.substr(0, 117)) + "...";
}
std::string collapse(std::string_view text) {
  std::string out;
  for (const auto& line : split_lines(text)) {
    std::string_view rest = line.text;
    while (!(rest = trim_start(rest)).empty()) {
      auto end = rest.find(' ');
      if (!out.empty()) out += ' ';
      out += std::string(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end);
    }
  }
  return out;
}
const ExchangeSummaryServices kExchange{split_sections, titles, truncate, collapse};

std::string exchange(std::string content) { return "<!-- agent:exchange -->\n" + content + "<!-- /agent:exchange -->\n"; }

TEST(BuildCompactionSummary, Table) {
  const std::string head = "### Session Summary\n\n*Compacted. Content archived to `a/x-20260101-000000.md`*\n";
  struct Case {
    std::string name, document, items;
  };
  const Case cases[] = {
      {"no exchange", "text\n", ""},
      {"whitespace exchange", exchange("  \n"), ""},
      {"five topics", exchange("### Re: a\n### Re: b\n### Re: c\n### Re: d\n### Re: e\n"),
       "- Archived 5 response topic(s): a; b; c; 2 more\n"},
      {"three topics", exchange("### Re: a\nx\n### Re: b\n### Re: c\n"), "- Archived 3 response topic(s): a; b; c\n"},
      {"prior summary bullets",
       exchange("### Session Summary\nCompacted content:\n- one\n- one\n- two\n- three\n- four\n"),
       "- Prior summary/context: prior compacted content: one; two; three\n"},
      // Nothing gathered from a summary that starts with a prior item: the
      // whole exchange becomes the one fallback item.
      {"stops at a prior item", exchange("### Session Summary\nCompacted content:\n- Prior summary/context: old\n- x\n"),
       "- ### Session Summary Compacted content: - Prior summary/context: old - x\n"},
      {"preamble lines", exchange("intro words\n1. numbered\n2.kept\n- dash\n"),
       "- Prior summary/context: intro words 2.kept dash\n"},
      {"trailing prompt", exchange("### Re: a\n<!-- agent:boundary:1 -->\n  next   prompt\n"),
       "- Archived 1 response topic(s): a\n- Trailing prompt/context: next prompt\n"},
      {"long item truncated", exchange(std::string(130, 'w') + "\n"),
       "- Prior summary/context: " + std::string(117, 'w') + "...\n"},
  };
  for (const auto& c : cases) {
    std::string expected = head + (c.items.empty() ? "" : "\nCompacted content:\n" + c.items);
    EXPECT_EQ(build_compaction_summary(c.document, "a/x-20260101-000000.md", kServices, kExchange), expected) << c.name;
  }
}

TEST(CompactionLines, PartitionAndBoundary) {
  EXPECT_EQ(partition_compaction_lines("a\r\nb"), std::make_pair(std::string("a\nb\n"), std::string()));
  EXPECT_EQ(partition_compaction_lines("a\n<!-- agent:boundary:1 -->\nb\n<!-- agent:boundary:2 -->\nc"),
            std::make_pair(std::string("a\n"), std::string("b\nc\n")));
  EXPECT_EQ(find_boundary_marker_line("x\n<!-- agent:boundary:9 -->  \n"), std::optional<std::string>("<!-- agent:boundary:9 -->"));
  EXPECT_EQ(find_boundary_marker_line("  <!-- agent:boundary:9 -->\n"), std::nullopt);
}

TEST(InlineTurns, ParseAndRender) {
  auto turns = parse_inline_turns("intro\n## User\n\nq1\n```\n## User\n```\n## Assistant\na1\n## Assistant\nlost\n## User\nq2\n");
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0], (InlineTurn{"q1\n```\n## User\n```", "a1"}));
  EXPECT_EQ(*render_compacted_inline_transcript("head\nTAIL", 4, {{"u", "a"}}, "arch.md", 3),
            "head\n*3 earlier exchange(s) archived to `arch.md`*\n\n## User\n\nu\n\n## Assistant\n\na\n\n## User\n\n");
  EXPECT_EQ(render_compacted_inline_transcript("\xc3\xa9", 1, {}, "a", 1), std::nullopt);
  EXPECT_EQ(render_compacted_inline_transcript("ab", 3, {}, "a", 1), std::nullopt);
}

TEST(OpeningMarkers, ChangedAttributesOnly) {
  std::string before = "<!-- agent:status patch=replace -->\n<!-- /agent:status -->\n" + exchange("") +
                       "<!-- agent:queue -->\n<!-- /agent:queue -->\n";
  std::string after = "<!-- agent:status patch=append -->\n<!-- /agent:status -->\n" + exchange("x\n");
  auto changed = changed_opening_markers(non_exchange_opening_markers(before, kServices), non_exchange_opening_markers(after, kServices));
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], std::make_tuple(std::string("status"), std::string("<!-- agent:status patch=replace -->\n"),
                                        std::string("<!-- agent:status patch=append -->\n")));
  EXPECT_TRUE(non_exchange_opening_markers("<!-- agent:x -->", kServices).empty());
}

TEST(GlyphCompactionNotices, Table) {
  EXPECT_EQ(find_glyph_compaction_notices("  " GLYPH " *Compacted. x\n" GLYPH "*Compacte\n" GLYPH " see Content archived to y\nplain *Compacted. z\n"),
            (std::vector<std::string>{GLYPH " *Compacted. x", GLYPH " see Content archived to y"}));
}

TEST(CompactionStamps, Table) {
  auto doc = [](std::string path) {
    return exchange("### Session Summary\n\n*Compacted. Content archived to `" + path + "`*\n");
  };
  EXPECT_EQ(compaction_archive_stamp(doc("archives/notes-20260102-030405.md"), kServices), std::optional<std::string>("20260102-030405"));
  EXPECT_EQ(compaction_archive_stamp(doc("archives/20260102-030405.md"), kServices), std::nullopt);
  EXPECT_EQ(compaction_archive_stamp(exchange("*Compacted. Content archived to `a-20260102-030405.md`*\n"), kServices), std::nullopt);
  EXPECT_TRUE(compacted_later(doc("a-20260102-030405.md"), doc("a-20260102-030406.md"), kServices));
  EXPECT_FALSE(compacted_later(doc("a-20260102-030405.md"), doc("a-20260102-030405.md"), kServices));
  EXPECT_FALSE(compacted_later("x", doc("a-20260102-030406.md"), kServices));
}

}  // namespace
}  // namespace tavrin::document
