#include "tavrin-markdown-ast/exchange_tree.hpp"

#include <gtest/gtest.h>

#include "tavrin-markdown-ast/utc_timestamp.hpp"

namespace tavrin::markdown_ast {
namespace {

// "kind[cycle|title]xN" per node, N being the number of lines.
std::string describe(const std::vector<ExchangeNode>& nodes) {
  std::string out;
  for (const auto& n : nodes) {
    if (!out.empty()) out += ' ';
    out += exchange_node_kind_label(n.kind);
    if (n.kind == ExchangeNodeKind::Salient) out += "[" + n.cycle + "]";
    if (n.kind == ExchangeNodeKind::Response) out += "[" + n.title + "]";
    out += "x" + std::to_string(n.lines.size());
  }
  return out;
}

TEST(ExchangeTree, CutsTextLosslessly) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const std::string block = format_salient_response_block("c-1.x:y_z", "\r\nbody\n\n");
  const Case cases[] = {
      {"empty", "", ""},
      {"blank lines form one prompt", "\n  \n\n", "promptx3"},
      {"prompt then responses",
       "❯ fix it\nmore\n### Re: fix\nbody\n#### sub\n###\n", "promptx2 response[Re: fix]x3 response[]x1"},
      {"text before the first heading is a prompt", "intro\n### A\n", "promptx1 response[A]x1"},
      {"live block then a blank line and a heading",
       block + "\n### Next\nx", "salient[c-1.x:y_z]x6 response[Next]x2"},
      {"live block closed then ordinary text",
       block + "after\n", "salient[c-1.x:y_z]x5 promptx1"},
      {"live block without a closing marker takes the rest",
       "<!-- agent:salient-response cycle=\"abc\" -->\n### inside\n", "salient[abc]x2"},
      {"cycle id with a slash or space is an ordinary line",
       "<!-- agent:salient-response cycle=\"a/b\" -->\n<!-- agent:salient-response cycle=\"a b\" -->\n"
       "<!-- agent:salient-response cycle=\"\" -->\n",
       "promptx3"},
      {"CRLF and indentation", "  ### Title  \r\n❯ go\r\n", "response[Title]x1 promptx1"},
      {"tilde heading and HEAD tag", "### ~~Done (HEAD)~~\n### ~~Kept~~ (HEAD)\n",
       "response[Done]x1 response[~~Kept~~]x1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto nodes = salient_response_block(c.text);
    EXPECT_EQ(describe(nodes), c.expected);
    EXPECT_EQ(join_exchange_node_lines(nodes), c.text);
  }
}

TEST(ExchangeTree, LiveBlockMarkup) {
  EXPECT_EQ(format_salient_response_block("c1", "\nhello\r\n"),
            "<!-- agent:salient-response cycle=\"c1\" -->\n"
            "#### Live response (not final)\n\nhello\n"
            "<!-- /agent:salient-response -->\n");
  EXPECT_EQ(kSalientOpenPrefix.size(), 35u);
  EXPECT_EQ(kSalientClose.size(), 32u);
}

TEST(ExchangeTree, Ids) {
  EXPECT_EQ(short_content_hash("0123\n"), "a928367873fa");

  auto id_of = [](std::string_view text) {
    auto nodes = salient_response_block(text);
    EXPECT_EQ(nodes.size(), 1u) << text;
    return nodes.empty() ? std::string() : format_exchange_node_id(nodes[0]);
  };
  // A prompt's id hashes its trimmed lines joined with "\n", trimmed again.
  EXPECT_EQ(id_of("❯ a  \r\n  b\n\n"), "p:" + short_content_hash("❯ a\nb"));
  EXPECT_EQ(id_of("  a\nb"), "p:7e18f737311b");

  // Whitespace at line ends, trailing blank lines, boundary markers, a
  // strike-through around the title and a (HEAD) tag do not change the id.
  const auto plain = id_of("### Re: parser\nbody line\n  indented\n");
  EXPECT_EQ(plain, "r:" + short_content_hash("Re: parser\nbody line\n  indented"));
  EXPECT_EQ(id_of("### ~~Re: parser (HEAD)~~   \nbody line   \n  indented\n\n  \n"), plain);
  EXPECT_EQ(id_of("### Re: parser\n<!-- agent:boundary:42 -->\nbody line\n  indented\n"), plain);
  EXPECT_NE(id_of("### ~~Re: parser~~ (HEAD)\nbody line\n  indented\n"), plain);
  EXPECT_NE(id_of("### Re: parser\nbody line\nindented\n"), plain);  // indentation counts

  EXPECT_EQ(id_of("<!-- agent:salient-response cycle=\"cy-9\" -->\n"), "s:cy-9");
}

TEST(ExchangeTree, SmallTextOperations) {
  EXPECT_EQ(response_heading_title("###"), "");
  EXPECT_EQ(response_heading_title("### ~~~"), "~~~");  // too short to unwrap
  EXPECT_EQ(response_heading_title("### ~~~~"), "");
  EXPECT_EQ(response_heading_title("### x (HEAD)"), "x");
  EXPECT_EQ(response_heading_title("### (HEAD)"), "");
  EXPECT_EQ(response_heading_title("### HEAD)"), "HEAD)");

  EXPECT_EQ(append_exchange_block("old\n\n\n", "new\n"), "old\n\nnew\n");
  EXPECT_EQ(append_exchange_block("   ", "new"), "new");
  EXPECT_EQ(append_exchange_block("", "new"), "new");

  EXPECT_EQ(trim_line_breaks("\r\n \nx \n\r"), " \nx ");

  std::unordered_set<std::string> keys{"fix it", "go"};
  EXPECT_TRUE(prompt_key_set_contains(keys, "  ❯❯ fix it (HEAD) "));
  EXPECT_TRUE(prompt_key_set_contains(keys, "❯go"));
  EXPECT_FALSE(prompt_key_set_contains(keys, "❯ ❯ go"));  // a space stops the glyph removal
  EXPECT_FALSE(prompt_key_set_contains({}, "go"));
}

TEST(UtcTimestamp, Formats) {
  using namespace std::chrono;
  struct Case {
    system_clock::time_point reading;
    std::string expected;
  };
  auto at = [](int y, unsigned m, unsigned d, int h = 0, int mi = 0, int s = 0) {
    return system_clock::time_point(sys_days(year_month_day(year(y), month(m), day(d)))) +
           hours(h) + minutes(mi) + seconds(s);
  };
  const Case cases[] = {
      {system_clock::time_point(), "1970-01-01T00:00:00Z"},
      {system_clock::time_point() - seconds(5), "1970-01-01T00:00:00Z"},
      {at(2024, 2, 29, 13, 5, 9), "2024-02-29T13:05:09Z"},
      {at(2025, 3, 1), "2025-03-01T00:00:00Z"},
      {at(2100, 2, 28, 23, 59, 59) + seconds(1), "2100-03-01T00:00:00Z"},
      {at(2000, 2, 29), "2000-02-29T00:00:00Z"},
      {at(2024, 12, 31, 23, 59, 59) + milliseconds(999), "2024-12-31T23:59:59Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_utc_timestamp(c.reading), c.expected);
  EXPECT_EQ(format_utc_timestamp_seconds(253402300799ULL), "9999-12-31T23:59:59Z");
  EXPECT_EQ(format_utc_timestamp_seconds(253402300800ULL), "10000-01-01T00:00:00Z");
  EXPECT_EQ(utc_timestamp_now([] { return system_clock::time_point() + hours(25); }),
            "1970-01-02T01:00:00Z");
}

}  // namespace
}  // namespace tavrin::markdown_ast
