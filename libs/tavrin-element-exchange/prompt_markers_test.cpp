#include "tavrin-element-exchange/prompt_markers.hpp"

#include <gtest/gtest.h>

namespace tavrin::element_exchange {
namespace {

const std::string G = "\u276F ";
const std::string M = "\U0001F6A7 ";

std::string doc(std::string_view content) {
  return "<!-- agent:exchange -->\n" + std::string(content) + "<!-- /agent:exchange -->\n";
}

TEST(LastBoundaryLine, EndAndPrefix) {
  EXPECT_EQ(last_boundary_line_end("a\n<!-- agent:boundary:1 -->\nb\n <!-- agent:boundary:2 -->\r\nc"), 58u);
  EXPECT_EQ(last_boundary_line_end("a\n<!-- agent:boundary:1 -->"), 27u);
  EXPECT_EQ(last_boundary_line_end("a\n"), std::nullopt);
  EXPECT_EQ(exchange_content_before_last_boundary("a\r\n<!-- agent:boundary:1 -->\r\nb"), "a\r\n");
  EXPECT_EQ(format_boundary_marker("x"), "<!-- agent:boundary:x -->");
}

TEST(RestorePromptPrefixLines, Table) {
  const std::string b = "<!-- agent:boundary:1 -->\nfix the parser\n";
  struct Case {
    std::string content;
    std::vector<std::string> prompts;
    std::string expected;
  };
  std::vector<Case> cases = {
      {"fix the parser\nfix the parser\n" + b, {"fix the parser"}, G + "fix the parser\nfix the parser\n" + b},
      {"fix the parser\nfix the parser\n" + b, {"fix the parser", "fix the parser "},
       G + "fix the parser\n" + G + "fix the parser\n" + b},
      {G + "fix the parser\n", {"fix the parser"}, G + "fix the parser\n"},
      {"  fix it\n", {"  fix it"}, G + "  fix it\n"},
      {"  fix it\n", {"fix it"}, "  fix it\n"},
      {"### Re: x\nDeploy now\n", {"Deploy now"}, "### Re: x\nDeploy now\n"},
      {"### Re: x\nrun the tests\n", {"run the tests"}, "### Re: x\n" + G + "run the tests\n"},
      {"a\n", {"  ", ""}, "a\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(restore_prompt_prefix_lines(doc(c.content), c.prompts), doc(c.expected));
  EXPECT_EQ(restore_prompt_prefix_lines("<!-- agent:exchange -->\nx\n", {"x"}), "<!-- agent:exchange -->\nx\n");
}

TEST(ActivePromptLineForm, Table) {
  EXPECT_EQ(active_prompt_line_form("  fix it", true), "  " + G + M + "fix it");
  EXPECT_EQ(active_prompt_line_form(G + M + "fix it", false), G + "fix it");
  EXPECT_EQ(active_prompt_line_form("## " + G + "Title", true), "## " + G + M + "Title");
  EXPECT_EQ(active_prompt_line_form("- item", true), std::nullopt);
  EXPECT_EQ(active_prompt_line_form("<!-- c -->", true), std::nullopt);
  EXPECT_EQ(active_prompt_line_form("   ", true), std::nullopt);
}

TEST(MarkActiveExchangePrompts, MarksTheTailOnceAndIsIdempotent) {
  std::string d = doc("fix it\n<!-- agent:boundary:1 -->\nfix it\n- step\nsecond line\n```\ncode\n```\n");
  auto once = mark_active_exchange_prompts(d, {"fix it\n- step\nsecond line\n```\ncode\n```\n"});
  EXPECT_EQ(once, doc("fix it\n<!-- agent:boundary:1 -->\n" + G + M + "fix it\n- step\n" + G +
                      "second line\n```\ncode\n```\n"));
  EXPECT_EQ(mark_active_exchange_prompts(once, {"fix it\n- step\nsecond line\n```\ncode\n```\n"}), once);
  EXPECT_EQ(mark_active_exchange_prompts("none", {"x"}), "none");
}

TEST(ClosesCodeFence, Table) {
  EXPECT_TRUE(closes_code_fence("````  ", '`', 3));
  EXPECT_FALSE(closes_code_fence("``", '`', 3));
  EXPECT_FALSE(closes_code_fence("``` x", '`', 3));
  EXPECT_FALSE(closes_code_fence("", '`', 0));
  EXPECT_FALSE(closes_code_fence("~~~", '`', 3));
}

}  // namespace
}  // namespace tavrin::element_exchange
