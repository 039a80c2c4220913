#include "tavrin-merge/document_cell.hpp"

#include <gtest/gtest.h>

#include <map>

namespace tavrin::merge {
namespace {

std::vector<std::string> keys_of(const std::vector<DocumentCell>& cells) {
  std::vector<std::string> keys;
  for (const auto& c : cells) keys.push_back(c.key);
  return keys;
}

// The cells of each top-level component, laid end to end, are its content.
void expect_cells_tile(std::string_view document, const std::vector<DocumentCell>& cells) {
  auto parsed = element::parse_components(document);
  ASSERT_TRUE(parsed);
  std::size_t next = 0;
  std::map<std::string, std::size_t> occurrences;
  for (const auto& c : *parsed) {
    if (c.open_start < next) continue;  // nested
    next = c.close_end;
    const auto occurrence = occurrences[c.name]++;
    std::string joined;
    std::size_t end = c.open_end;
    for (const auto& cell : cells) {
      if (cell.component != c.name || cell.occurrence != occurrence) continue;
      EXPECT_EQ(cell.start, end) << cell.key;
      EXPECT_EQ(document.substr(cell.start, cell.end - cell.start), cell.text) << cell.key;
      joined += cell.text;
      end = cell.end;
    }
    EXPECT_EQ(joined, c.content(document)) << c.name;
    EXPECT_EQ(end, c.close_start) << c.name;
  }
}

TEST(DocumentCells, KeysAndTiling) {
  struct Case {
    const char* label;
    std::string document;
    std::vector<std::string> keys;
  };
  std::vector<Case> cases = {
      {"status_exchange_backlog",
       "# Doc\n<!-- agent:status -->\nok\n<!-- /agent:status -->\n"
       "<!-- agent:exchange -->\n\u276F ask\n### Re: one\nbody\n### Re: two\n<!-- agent:boundary:1 -->\n"
       "<!-- /agent:exchange -->\n"
       "<!-- agent:backlog -->\n- [ ] a [#a1]\n- [ ] b\n<!-- /agent:backlog -->\ntail\n",
       {"status:0:body:0", "exchange:0:preamble:0", "exchange:0:### Re: one:1", "exchange:0:### Re: two:2",
        "backlog:0:id:a1:0", "backlog:0:txt:b:1"}},
      {"two_notes_and_a_nested_component",
       "<!-- agent:notes -->\nx\n<!-- agent:inner -->\ny\n<!-- /agent:inner -->\n<!-- /agent:notes -->\n"
       "<!-- agent:notes -->z<!-- /agent:notes -->",
       {"notes:0:body:0", "notes:1:body:0"}},
      {"backlog_without_items", "<!-- agent:backlog -->\nnothing yet\n<!-- /agent:backlog -->\n",
       {"backlog:0:body:0"}},
      {"empty_component", "<!-- agent:queue -->\n<!-- /agent:queue -->\n", {"queue:0:body:0"}},
      {"repeated_item_key",
       "<!-- agent:backlog -->\n- one [#a1b2]\n- two [#a1b2]\n- three [#a1b2]\n<!-- /agent:backlog -->\n",
       {"backlog:0:id:a1b2:0", "backlog:0:id:a1b2:duplicate:1:1", "backlog:0:id:a1b2:duplicate:2:2"}},
      {"crlf_with_a_component_nested_in_the_exchange",
       "<!-- agent:exchange -->\r\nhello\r\n### Re: a (HEAD)\r\n<!-- agent:note -->\r\nn\r\n<!-- /agent:note -->\r\n"
       "### Re: a\r\n<!-- /agent:exchange -->\r\n<!-- agent:done -->\r\n- [x] old\r\n<!-- /agent:done -->",
       {"exchange:0:preamble:0", "exchange:0:### Re: a:1", "exchange:0:### Re: a:duplicate:1:2", "done:0:preamble:0",
        "done:0:txt:old:1"}},
      {"no_components", "plain text\r\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto cells = document_cells(c.document);
    ASSERT_TRUE(cells);
    EXPECT_EQ(keys_of(*cells), c.keys);
    for (const auto& cell : *cells) EXPECT_EQ(cell.key_prefix, cell.component);
    expect_cells_tile(c.document, *cells);
  }
}

TEST(DocumentCells, EmptyComponentCellSitsAtItsOpenEnd) {
  const std::string doc = "a\n<!-- agent:notes -->\n<!-- /agent:notes -->\n";
  auto cells = document_cells(doc);
  ASSERT_TRUE(cells);
  ASSERT_EQ(cells->size(), 1u);
  EXPECT_EQ((*cells)[0].start, 23u);
  EXPECT_EQ((*cells)[0].end, 23u);
  EXPECT_EQ((*cells)[0].text, "");
}

TEST(DocumentCells, UnparseableMarkupGivesNone) {
  EXPECT_FALSE(document_cells("<!-- agent:a -->\n<!-- /agent:b -->\n"));
  EXPECT_FALSE(document_cells("<!-- agent:a -->\n"));
}

TEST(ComponentCells, OccurrenceGoesIntoEveryKey) {
  const std::string doc = "<!-- agent:review -->\nnote\n- x\n<!-- /agent:review -->\n";
  auto parsed = element::parse_components(doc);
  ASSERT_TRUE(parsed);
  auto cells = component_cells(doc, parsed->front(), 3);
  EXPECT_EQ(cells.component, "review");
  EXPECT_EQ(cells.occurrence, 3u);
  ASSERT_EQ(cells.cells.size(), 2u);
  EXPECT_EQ(cells.cells[0], (std::pair<std::string, std::string>{"review:3:preamble:0", "note\n"}));
  EXPECT_EQ(cells.cells[1], (std::pair<std::string, std::string>{"review:3:txt:x:1", "- x\n"}));
}

}  // namespace
}  // namespace tavrin::merge
