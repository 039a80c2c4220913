#include "tavrin-element-exchange/exchange_repairs.hpp"

#include <gtest/gtest.h>

namespace tavrin::element_exchange {
namespace {

std::string doc(std::string_view content) {
  return "# D\n<!-- agent:exchange -->\n" + std::string(content) + "<!-- /agent:exchange -->\ntail\n";
}

const std::string G = "\u276F ";

TEST(RepairLivePromptPrefixVariant, Table) {
  struct Case {
    std::string content;
    std::optional<std::string> expected;
  };
  std::vector<Case> cases = {
      {G + "fix the tests\nfix the tests\n", G + "fix the tests\n"},
      {"fix the tests\n" + G + "fix the tests\n", G + "fix the tests\n"},
      {G + "fix\n" + G + "fix\n", std::nullopt},
      {"fix\nfix\n", std::nullopt},
      {G + "fix\n\u276Ffix\n", G + "fix\n"},
      {"\u276Ffix\nfix\n", std::nullopt},
      {G + "fix\n\nfix\n", std::nullopt},
      {"fix\n" + G + "fix\nfix\n", G + "fix\n"},
      {G + "fix\nfix\nfix\n", G + "fix\nfix\n"},
      {"fix\nfix\n" + G + "fix\n", "fix\n" + G + "fix\n"},
  };
  for (const auto& c : cases) {
    auto out = repair_live_prompt_prefix_variant(doc(c.content));
    EXPECT_EQ(out, c.expected ? std::optional(doc(*c.expected)) : std::nullopt) << c.content;
  }
  EXPECT_EQ(repair_live_prompt_prefix_variant("no exchange"), std::nullopt);
}

TEST(StripResponseBodyPromptPrefixes, Table) {
  struct Case {
    std::string content;
    std::optional<std::string> expected;
  };
  std::vector<Case> cases = {
      {"### Re: x\n" + G + "Done.\n", "### Re: x\nDone.\n"},
      {"### Re: x\n" + G + "please run the tests\n", std::nullopt},
      {"### Re: x\n\u276F\nbody\n", "### Re: x\n\nbody\n"},
      {"### Re: x\n#### Re: y\n" + G + "Done.\n", std::nullopt},
      {"a\n\n", std::nullopt},
      {"### Re: x\n" + G + "Done.\r\nmore\r\n", "### Re: x\nDone.\nmore\n"},
  };
  for (const auto& c : cases) {
    auto out = strip_response_body_prompt_prefixes(doc(c.content));
    EXPECT_EQ(out, c.expected ? std::optional(doc(*c.expected)) : std::nullopt) << c.content;
  }
}

TEST(ExchangeContainsLineRun, Table) {
  auto d1 = doc("x\n" + G + "a\n\n<!-- note -->\nb\ny\n");
  EXPECT_TRUE(exchange_contains_line_run(d1, {"a", "b"}));
  EXPECT_FALSE(exchange_contains_line_run(doc("x\na\ny\nb\n"), {"a", "b"}));
  EXPECT_FALSE(exchange_contains_line_run(d1, {}));
  EXPECT_FALSE(exchange_contains_line_run("plain", {"a"}));
}

TEST(RepairIpcPromptDuplicate, Table) {
  auto ref = doc(G + "fix the parser\n");
  EXPECT_EQ(repair_ipc_prompt_duplicate(ref, doc(G + "fix the parser\nfix the parser\n")),
            doc(G + "fix the parser\n"));
  EXPECT_EQ(repair_ipc_prompt_duplicate(doc("fix the parser\n"),
                                        doc("fix the parser\n\nfix the parser\n\nfix the parser\n")),
            doc("fix the parser\n\n\n"));
  EXPECT_EQ(repair_ipc_prompt_duplicate(ref, doc("new one\nnew one\n" + G + "fix the parser\n")), std::nullopt);
  EXPECT_EQ(repair_ipc_prompt_duplicate(ref, doc("```\nfix the parser\n```\n" + G + "fix the parser\n")),
            std::nullopt);
  EXPECT_EQ(repair_ipc_prompt_duplicate("none", doc("a\na\n")), std::nullopt);
}

TEST(IsTruncatedPromptVariant, Table) {
  EXPECT_TRUE(is_truncated_prompt_variant("please refactor the sto", "please refactor the storage layer"));
  EXPECT_FALSE(is_truncated_prompt_variant("please refactor the storage.",
                                           "please refactor the storage. Also add tests"));
  EXPECT_FALSE(is_truncated_prompt_variant("fifteen bytes a", "fifteen bytes and more"));
  EXPECT_FALSE(is_truncated_prompt_variant("please refactor the sto", "please refactor the stor1"));
}

TEST(RepairPromptPrefixVariantAtBoundary, Table) {
  const std::string head = "old\n<!-- agent:boundary:ab -->\n";
  EXPECT_EQ(repair_prompt_prefix_variant_at_boundary(
                doc(head + "please refactor the sto\nplease refactor the storage layer\n")),
            doc(head + "please refactor the storage layer\n"));
  EXPECT_EQ(repair_prompt_prefix_variant_at_boundary(doc(head + G + "same line\nsame line\n")),
            doc(head + G + "same line\n"));
  EXPECT_EQ(repair_prompt_prefix_variant_at_boundary(
                doc(head + "please refactor the storage.\nplease refactor the storage. Also add tests\n")),
            std::nullopt);
  EXPECT_EQ(repair_prompt_prefix_variant_at_boundary(
                doc(head + "please refactor the sto\n\nplease refactor the storage layer\n")),
            std::nullopt);
  EXPECT_EQ(repair_prompt_prefix_variant_at_boundary(doc("a\na longer line here\n")), std::nullopt);
  EXPECT_EQ(repair_prompt_prefix_variant_at_boundary(doc(head + "  \n")), std::nullopt);
}

}  // namespace
}  // namespace tavrin::element_exchange
