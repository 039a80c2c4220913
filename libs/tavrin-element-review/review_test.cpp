#include "tavrin-element-review/review.hpp"

#include <gtest/gtest.h>

namespace tavrin::review {
namespace {

TEST(Review, InsertsBelowTheFirstBacklog) {
  const std::string doc = "<!-- agent:backlog -->\n<!-- /agent:backlog -->\nrest\n";
  auto inserted = insert_review_component(doc);
  ASSERT_TRUE(inserted);
  EXPECT_EQ(inserted->text,
            "<!-- agent:backlog -->\n<!-- /agent:backlog -->\n\n## Review\n\n<!-- agent:review -->\n<!-- "
            "/agent:review -->\nrest\n");
  EXPECT_EQ(insert_review_component(inserted->text)->text, inserted->text);
  EXPECT_EQ(insert_review_component("<!-- agent:icebox -->\n<!-- /agent:icebox -->\n").error().message(),
            "document has no backlog/pending component for review insertion");
}

TEST(Review, ListsGatedItemsCompactly) {
  const std::string doc =
      "<!-- agent:review -->\n- [/release] [#ab12] Ship login page #ui next: ask QA\n- [ ] [#op1] open #ui\n"
      "- [/] [#cd34] Stale #auth, #auth\n<!-- /agent:review -->\n";
  auto entries = review_list_entries(doc, {});
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ(render_review_list_text(*entries),
            "#ab12 [release]  Ship login page #ui next: ask QA #ui\n    \xE2\x86\x92 NEXT: ask QA\n"
            "#cd34  Stale #auth, #auth #auth\n");
  EXPECT_EQ(review_list_entries(doc, {std::nullopt, "ui", NextFilter::Any})->size(), 1u);
  EXPECT_EQ(review_list_entries(doc, {std::nullopt, "#ui", NextFilter::Any})->size(), 1u);
  EXPECT_TRUE(review_list_entries(doc, {"Release", std::nullopt, NextFilter::Any})->empty());
  EXPECT_EQ(review_list_entries(doc, {std::nullopt, std::nullopt, NextFilter::NoNext})->front().id, "cd34");
  EXPECT_EQ(render_review_list_json({entries->back()}),
            "[\n  {\n    \"id\": \"cd34\",\n    \"tags\": [\n      \"#auth\"\n    ],\n    \"summary\": \"Stale #auth, "
            "#auth\"\n  }\n]\n");
  EXPECT_EQ(render_review_list_json({}), "[]\n");
  EXPECT_EQ(render_review_list_text({}), "(no gated review items match)\n");
  EXPECT_EQ(truncate_chars(std::string(101, 'a'), 100), std::string(100, 'a') + "\xE2\x80\xA6");
}

TEST(Review, TakesItemsOut) {
  const std::string doc =
      "<!-- agent:review -->\n- [ ] [#k3f9] a\n- [x] [#k3f9] b\n- [/] [#z1] c\n<!-- /agent:review -->\n"
      "<!-- agent:review -->\n- [/] [#second] d\n<!-- /agent:review -->\n";
  auto taken = take_review_items(doc, "#K3F9", "seed");
  ASSERT_TRUE(taken);
  ASSERT_EQ(taken->taken.size(), 2u);
  EXPECT_EQ(taken->text.substr(0, 42), "<!-- agent:review -->\n- [/] [#z1] c\n<!-- /");
  EXPECT_EQ(take_review_items(doc, "second", "s").error().message(), "review item not found: #second");
  EXPECT_EQ(take_review_items("x", "a", "s").error().message(), "document has no review component");
}

TEST(Review, ReadsGatedReviewIds) {
  EXPECT_EQ(gated_review_item_ids("<!-- agent:review -->\n- [/] [#AB12] x\n  - [/] [#cd_3] y\n- [/release] [#ef56] "
                                  "z\n- [ ] [#gh78] w\n<!-- /agent:review -->\n"),
            (std::set<std::string>{"ab12", "cd_3"}));
}

}  // namespace
}  // namespace tavrin::review
