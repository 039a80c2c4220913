#include "tavrin-merge/response_cell.hpp"

#include <gtest/gtest.h>

namespace tavrin::merge {
namespace {

using markdown_ast::format_exchange_node_id;
using markdown_ast::salient_response_block;

std::string doc(std::string_view content) {
  return "<!-- agent:exchange -->\n" + std::string(content) + "<!-- /agent:exchange -->\n";
}

std::vector<std::string> ids_of(std::string_view content) {
  std::vector<std::string> ids;
  for (const auto& node : salient_response_block(content)) ids.push_back(format_exchange_node_id(node));
  return ids;
}

TEST(ParseResponseCell, AcceptsOnlyResponseNodes) {
  struct Case {
    std::string response;
    std::string outcome;  // the cell text, or the error message
  };
  std::vector<Case> cases = {
      {"\r\n\n", "response cell is empty"},
      {"", "response cell is empty"},
      {"\u276F ask\n### Re: x\n", "response cell may contain only assistant response nodes"},
      {"   \n", "response cell may contain only assistant response nodes"},
      {"\n\n### Re: a\nbody  \n\r\n", "### Re: a\nbody\n"},
      {"### Re: a\n### Re: b", "### Re: a\n### Re: b\n"},
  };
  for (const auto& c : cases) {
    auto cell = parse_response_cell(c.response);
    EXPECT_EQ(cell ? cell->text : cell.error().message(), c.outcome) << c.response;
    EXPECT_EQ(is_valid_response_cell(c.response), cell.has_value());
  }
}

TEST(ResponseCellSignature, IdsAndLines) {
  auto one = parse_response_cell("### Re: a (HEAD)\nhi \n<!-- x -->\nDone.\n\n");
  ASSERT_TRUE(one);
  auto sig = response_cell_signature(one->nodes);
  EXPECT_EQ(sig.id, format_exchange_node_id(one->nodes[0]));
  EXPECT_EQ(sig.lines, (std::set<std::string>{"### Re: a", "hi"}));

  auto two = parse_response_cell("### Re: a\n1\n### Re: b\n2\n");
  ASSERT_TRUE(two);
  auto sig2 = response_cell_signature(two->nodes);
  ASSERT_EQ(sig2.node_ids.size(), 2u);
  EXPECT_EQ(sig2.id, "response-cell:" + sig2.node_ids[0] + "+" + sig2.node_ids[1]);
}

TEST(PlaceExchangeResponseCell, Table) {
  const std::string r1 = "### Re: one\n1\n", r2 = "### Re: two\n2\n", r3 = "### Re: three\n3\n";
  const std::string live = markdown_ast::format_salient_response_block("c1", "partial");
  struct Case {
    const char* label;
    std::string document;
    std::string response;
    std::string expected;
    bool changed;
  };
  std::vector<Case> cases = {
      {"appends", doc("\u276F ask\n"), r1, doc("\u276F ask\n\n" + r1), true},
      {"already_present", doc("\u276F ask\n\n" + r1 + "\u276F more\n"), r1, doc("\u276F ask\n\n" + r1 + "\u276F more\n"),
       false},
      {"live_block_replaced", doc("\u276F ask\n" + live), r1, doc("\u276F ask\n\n" + r1), true},
      {"live_block_dropped_response_present", doc("\u276F ask\n" + r1 + live), r1, doc("\u276F ask\n" + r1), true},
      {"partial_tail", doc("\u276F q\n" + r1 + r2), r1 + r2 + r3, doc("\u276F q\n" + r1 + r2 + "\n" + r3), true},
      {"blank_body", doc("\n\n"), r1, doc(r1), true},
      {"empty_body", "<!-- agent:exchange -->" + std::string("<!-- /agent:exchange -->"), r1,
       "<!-- agent:exchange -->" + r1 + "<!-- /agent:exchange -->", true},
      {"first_exchange_only", doc("") + doc("x\n"), r1, doc(r1) + doc("x\n"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto placed = place_exchange_response_cell(c.document, c.response);
    ASSERT_TRUE(placed) << placed.error().message();
    EXPECT_EQ(placed->text, c.expected);
    EXPECT_EQ(placed->changed, c.changed);
    EXPECT_EQ(placed->response_id, response_cell_signature(parse_response_cell(c.response)->nodes).id);
  }
}

TEST(PlaceExchangeResponseCell, Errors) {
  EXPECT_EQ(place_exchange_response_cell("no components\n", "### Re: a\n").error().message(),
            "document has no agent:exchange component");
  EXPECT_EQ(place_exchange_response_cell(doc(""), "\n").error().message(), "response cell is empty");
  EXPECT_EQ(place_exchange_response_cell("<!-- agent:exchange -->\n", "### Re: a\n").error().message(),
            "unclosed component: <!-- agent:exchange --> without matching close");
}

class RebaseResponseCell : public ::testing::Test {
 protected:
  const std::string p = "\u276F ask\n";
  const std::string r1 = "### Re: one\n1\n\n", r2 = "### Re: two\n2\n\n", r3 = "### Re: three\n3\n";
  const std::string marker = "<!-- agent:boundary:abc -->";
  const std::string cell = "### Re: new\nN\n";
};

TEST_F(RebaseResponseCell, PrunesUnretainedResponsesAndKeepsTheMarkerLast) {
  const auto content = p + r1 + r2 + r3 + "  " + marker + "\n";
  const auto ids = ids_of(content);
  struct Case {
    const char* label;
    std::set<std::string, std::less<>> retained;
    std::string expected;
  };
  std::vector<Case> cases = {
      {"nothing_retained", {}, p + r1 + cell + marker + "\n"},
      {"retained_stays_in_place", {ids[2]}, p + r1 + r2 + cell + marker + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto out = rebase_response_cell(doc(content), ids[1], c.retained, "\n" + cell + "\n");
    ASSERT_TRUE(out) << out.error().message();
    ASSERT_TRUE(*out);
    EXPECT_EQ((*out)->document, doc(c.expected));
    EXPECT_EQ((*out)->cell, cell);
    EXPECT_TRUE((*out)->changed);
  }
}

TEST_F(RebaseResponseCell, RetainedResponseCarryingTheMarkerIsKept) {
  const auto content = p + r1 + r2 + r3 + marker + "\n";
  // The caller knew the retained response without the marker line.
  const auto retained_id = ids_of(r3)[0];
  auto out = rebase_response_cell(doc(content), ids_of(content)[1], {retained_id}, cell);
  ASSERT_TRUE(out && *out);
  EXPECT_EQ((*out)->document, doc(p + r1 + r3 + "\n" + cell + marker + "\n"));
}

TEST_F(RebaseResponseCell, LaterOfTwoEqualNodesIsTheAnchor) {
  const auto content = p + r1 + p + r2;
  auto out = rebase_response_cell(doc(content), ids_of(p)[0], {}, cell);
  ASSERT_TRUE(out && *out);
  EXPECT_EQ((*out)->document, doc(p + r1 + p + "\n" + cell));
}

TEST_F(RebaseResponseCell, NoneWhenAnchorMissingOrNothingPruned) {
  const auto content = p + r1 + p;
  const auto ids = ids_of(content);
  EXPECT_EQ(*rebase_response_cell(doc(content), ids.back(), {}, cell), std::nullopt);
  EXPECT_EQ(*rebase_response_cell(doc(content), "r:missing", {}, cell), std::nullopt);
  EXPECT_EQ(*rebase_response_cell(doc(p + r1 + r2), ids_of(p + r1 + r2)[1], {ids_of(r2)[0]}, cell), std::nullopt);
}

TEST_F(RebaseResponseCell, ChangedIsFalseWhenTheTextComesBackEqual) {
  const auto input = doc(p + "\n" + cell);
  auto out = rebase_response_cell(input, ids_of(p)[0], {}, cell);
  ASSERT_TRUE(out && *out);
  EXPECT_EQ((*out)->document, input);
  EXPECT_FALSE((*out)->changed);
}

TEST_F(RebaseResponseCell, Errors) {
  EXPECT_EQ(rebase_response_cell("text\n", "p:x", {}, cell).error().message(),
            "document has no agent:exchange component");
  EXPECT_FALSE(rebase_response_cell("<!-- /agent:exchange -->\n", "p:x", {}, cell));
  const auto content = p + r1;
  EXPECT_EQ(rebase_response_cell(doc(content), ids_of(content)[0], {}, "\u276F not a response\n").error().message(),
            "response cell may contain only assistant response nodes");
}

}  // namespace
}  // namespace tavrin::merge
