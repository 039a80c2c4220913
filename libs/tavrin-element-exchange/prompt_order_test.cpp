#include "tavrin-element-exchange/prompt_order.hpp"

#include <gtest/gtest.h>

namespace tavrin::element_exchange {
namespace {

const std::string G = "\u276F ";

std::string doc(std::string_view content) {
  return "# T\n<!-- agent:exchange -->\n" + std::string(content) + "<!-- /agent:exchange -->\n";
}

const std::string kMisordered = G + "earlier prompt\n### Re: earlier prompt\nearlier answer\n" +
                                "### Re: Fix the parser\nFixed it.\n<!-- agent:boundary:3f2a9c1b -->\n" + G +
                                "please fix the parser\n";
const std::string kResponse = "\n### Re: Fix the parser\nFixed it.\n\n";

TEST(RepairResponsePromptOrder, MovesThePromptAboveItsResponse) {
  auto out = repair_response_prompt_order(doc(kMisordered), kResponse, PromptOrderEvidence::none());
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, doc(G + "earlier prompt\n### Re: earlier prompt\nearlier answer\n" + G +
                      "please fix the parser\n### Re: Fix the parser\nFixed it.\n<!-- agent:boundary:3f2a9c1b -->\n"));
  auto again = repair_response_prompt_order(**out, kResponse, PromptOrderEvidence::none());
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, std::nullopt);
}

TEST(RepairResponsePromptOrder, NothingWithoutEvidenceOfOrder) {
  auto none = PromptOrderEvidence::none();
  EXPECT_EQ(*repair_response_prompt_order(doc(kMisordered), std::nullopt, none), std::nullopt);
  EXPECT_EQ(*repair_response_prompt_order(doc(kMisordered), "### Re: Other\nx\n", none), std::nullopt);
  // Before any boundary line the prompt is not moved.
  EXPECT_EQ(*repair_response_prompt_order(doc("### Re: Fix the parser\nFixed it.\n" + G + "please fix it\n"),
                                          kResponse, none),
            std::nullopt);
  // A later heading between the response and the prompt stops the search.
  EXPECT_EQ(*repair_response_prompt_order(
                doc("### Re: Fix the parser\nFixed it.\n<!-- agent:boundary:1 -->\n### Re: y\n" + G + "do it\n"),
                kResponse, none),
            std::nullopt);
  auto broken = repair_response_prompt_order("<!-- agent:exchange -->\n", kResponse, none);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().message(), "unclosed component: <!-- agent:exchange --> without matching close");
}

TEST(RepairResponsePromptOrder, EvidenceMustHoldTheBlock) {
  auto evidence_doc = doc(G + "please fix the parser\n");
  EXPECT_TRUE(*repair_response_prompt_order(doc(kMisordered), kResponse, PromptOrderEvidence::one(evidence_doc)));
  EXPECT_FALSE(*repair_response_prompt_order(doc(kMisordered), kResponse,
                                             PromptOrderEvidence::one(doc("something else\n"))));
}

TEST(ResponsePrecedesPrompt, Forms) {
  EXPECT_TRUE(response_precedes_prompt(doc(kMisordered), kResponse, PromptOrderEvidence::none()));
  EXPECT_TRUE(response_precedes_prompt(doc(kMisordered), kResponse,
                                       PromptOrderEvidence::one(doc(G + "please fix the parser\n"))));
  EXPECT_FALSE(response_precedes_prompt(doc(kMisordered), kResponse, PromptOrderEvidence::one(doc("other\n"))));
  EXPECT_FALSE(response_precedes_prompt("no exchange", kResponse, PromptOrderEvidence::none()));
}

TEST(PromptKeys, RunInExchange) {
  EXPECT_EQ(block_prompt_keys({"  \u276F\u276Fa ", "", "<!-- c -->", "b"}), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(prompt_keys_run_in_exchange(doc("x\n" + G + "a\n\nb\n"), {"a", "b"}));
  EXPECT_FALSE(prompt_keys_run_in_exchange(doc("a\nx\nb\n"), {"a", "b"}));
  EXPECT_FALSE(prompt_keys_run_in_exchange(doc("a\n"), {}));
}

}  // namespace
}  // namespace tavrin::element_exchange
