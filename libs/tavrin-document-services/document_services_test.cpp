#include "tavrin-document-services/document_services.hpp"

#include <gtest/gtest.h>

#include "tavrin-document/commit_normalization.hpp"
#include "tavrin-document/component_authority.hpp"
#include "tavrin-document/queue_free_authority.hpp"
#include "tavrin-document/status_projection.hpp"
#include "tavrin-document/tracked_components.hpp"
#include "tavrin-document/test_component_scanner.hpp"
#include "tavrin-document/transient_markers.hpp"

namespace tavrin::document {
namespace {

#define GLYPH "\xe2\x9d\xaf"
#define WIP "\xf0\x9f\x9a\xa7"

struct Fixture {
  std::string name;
  std::string text;
};

// Documents of the projections' own tests, on which the stand-in scanner and
// the component model must agree.
const Fixture kFixtures[] = {
    {"empty", ""},
    {"plain text", "# Title\n\nno components here\n"},
    {"nested and repeated",
     "top\n<!-- agent:a -->\nx\n<!-- agent:b -->\ny\n<!-- /agent:b -->\n<!-- /agent:a -->\nmid\n"
     "<!-- agent:a -->\nz\n<!-- /agent:a -->\nend"},
    {"attributes",
     "<!-- agent:exchange patch=append -->\nq\n<!-- /agent:exchange -->\n<!-- agent:status patch=replace -->\ns\n"
     "<!-- /agent:status -->\n"},
    {"markers without line feed", "<!-- agent:a -->x<!-- /agent:a -->"},
    {"crlf", "<!-- agent:a -->\r\nx\r\n<!-- /agent:a -->\r\n"},
    {"boundary marker inside exchange",
     "<!-- agent:exchange -->\n" GLYPH " " WIP " please fix it\n### Re: fix (HEAD)\n\ndone <!-- no-pending-capture -->\n"
     "<!-- agent:boundary:0123456789abcdef -->\n<!-- /agent:exchange -->\n"},
    {"frontmatter with pipeline block",
     "---\ntitle: x\ntavrin_pipeline:\n  step: 3\n  run_id: r1\nagent: claude\n---\n# Doc\n<!-- agent:status -->\ns\n"
     "<!-- /agent:status -->\n"},
    {"frontmatter without pipeline block", "---\ntitle: x\n---\nbody\n"},
    {"unclosed", "<!-- agent:x -->\n"},
    {"close without open", "<!-- /agent:y -->\n"},
    {"mismatched", "<!-- agent:a -->\n<!-- /agent:b -->\n"},
};

TEST(DefaultDocumentServices, AgreesWithTheStandInOnTheProjectionFixtures) {
  const DocumentServices real = default_document_services();
  const DocumentServices stand_in = test_support::services();
  for (const auto& f : kFixtures) {
    SCOPED_TRACE(f.name);
    auto real_spans = parse_component_spans(real, f.text);
    auto stand_in_spans = parse_component_spans(stand_in, f.text);
    ASSERT_EQ(real_spans.has_value(), stand_in_spans.has_value());
    if (real_spans) {
      EXPECT_EQ(*real_spans, *stand_in_spans);
    }
    EXPECT_EQ(real.strip_frontmatter_pipeline_block(f.text), stand_in.strip_frontmatter_pipeline_block(f.text));

    EXPECT_EQ(strip_transient_markers(f.text, real), strip_transient_markers(f.text, stand_in));
    EXPECT_EQ(projection_normalized_text(f.text, real), projection_normalized_text(f.text, stand_in));
    EXPECT_EQ(normalized_trimmed_document(f.text, real), normalized_trimmed_document(f.text, stand_in));
    auto real_map = component_authority_hashes(f.text, real);
    auto stand_in_map = component_authority_hashes(f.text, stand_in);
    ASSERT_EQ(real_map.has_value(), stand_in_map.has_value());
    if (real_map) {
      EXPECT_EQ(real_map->text_hash, stand_in_map->text_hash);
      EXPECT_EQ(real_map->entries, stand_in_map->entries);
    }
  }
}

// Where the stand-in is deliberately simpler, the production parser follows
// the component model: markers in code are text, names are checked.
TEST(DefaultDocumentServices, FollowsTheComponentModelWhereTheStandInIsSimpler) {
  const DocumentServices real = default_document_services();
  struct Case {
    std::string name;
    std::string text;
    std::vector<std::string> names;  // empty with error set: a parse error
    std::string error;
  };
  const Case cases[] = {
      {"marker in a fence", "<!-- agent:a -->\n```\n<!-- /agent:a -->\n```\n<!-- /agent:a -->\n", {"a"}, ""},
      {"marker in inline code", "`<!-- agent:x -->`\n<!-- agent:a -->\n<!-- /agent:a -->\n", {"a"}, ""},
      {"underscore in a name", "<!-- agent:x_y -->\n<!-- /agent:x_y -->\n", {}, "invalid component name: 'x_y'"},
      {"mismatched names", "<!-- agent:a -->\n<!-- /agent:b -->\n", {}, "mismatched component: opened 'a' but closed 'b'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto spans = parse_component_spans(real, c.text);
    if (!c.error.empty()) {
      ASSERT_FALSE(spans.has_value());
      EXPECT_EQ(spans.error().message(), c.error);
      continue;
    }
    ASSERT_TRUE(spans.has_value()) << spans.error().message();
    std::vector<std::string> names;
    for (const auto& s : *spans) names.push_back(s.name);
    EXPECT_EQ(names, c.names);
  }
}

TEST(DocumentBodyOf, SplitsOffTheFrontmatterOrGivesItsError) {
  EXPECT_EQ(document_body_of("---\ntitle: x\n---\nbody\n").value(), "body\n");
  EXPECT_EQ(document_body_of("no frontmatter\n").value(), "no frontmatter\n");
  auto unterminated = document_body_of("---\ntitle: x\nbody\n");
  ASSERT_FALSE(unterminated.has_value());
  EXPECT_NE(unterminated.error().message().find("Unterminated frontmatter block"), std::string::npos)
      << unterminated.error().message();
}

TEST(DefaultPromptLineServices, MarksTheUsersPromptLinesInTheCommitForm) {
  const std::string doc =
      "---\ntitle: x\n---\n<!-- agent:exchange -->\nplease fix the build\n### Re: build\n\nDone.\n"
      "<!-- /agent:exchange -->\n";
  const std::string committed = commit_normalize_exchange(doc, default_document_services(), default_prompt_line_services());
  EXPECT_NE(committed.find(GLYPH " please fix the build\n### Re: build"), std::string::npos) << committed;
  EXPECT_EQ(committed.find(GLYPH " Done."), std::string::npos) << committed;
}

TEST(DefaultTrackedListServices, StatusLineFollowsTheFirstOpenBacklogItem) {
  const std::string doc =
      "<!-- agent:status -->\nTop backlog item: #aa1. (see below)\n<!-- /agent:status -->\n"
      "<!-- agent:backlog -->\n- [x] [#aa1] shipped\n- [ ] [#BB2] next\n<!-- /agent:backlog -->\n";
  auto projected = status_projection(doc, default_document_services(), default_tracked_list_services());
  ASSERT_TRUE(projected) << projected.error().single_line();
  ASSERT_TRUE(*projected);
  EXPECT_NE((*projected)->find("Top backlog item: #bb2. (see below)\n"), std::string::npos) << **projected;
  EXPECT_EQ(*status_projection(**projected, default_document_services(), default_tracked_list_services()),
            std::nullopt);
  EXPECT_EQ(default_tracked_list_services().normalize_item_id(" ##Ab1 "), "ab1");
}

TEST(DefaultNodePatchApplier, AppliesPatchesThroughTheMarkdownLayer) {
  const std::string queue = "<!-- agent:queue -->\n~~~prompt\n[#p] do it\n~~~\n<!-- /agent:queue -->\n";
  NodePatch strike;
  strike.op = NodePatchOp::Strike;
  strike.component = "queue";
  strike.node_key = "queue:0:p:0";
  auto applied = default_node_patch_applier()(queue, {strike});
  ASSERT_TRUE(applied) << applied.error().single_line();
  EXPECT_EQ(*applied, "<!-- agent:queue -->\n~~~done\n[#p] do it\n~~~\n<!-- /agent:queue -->\n");
  strike.node_key = "queue:0:zz:0";
  auto missing = default_node_patch_applier()(queue, {strike});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "node `queue:0:zz:0` was not found in component `queue`");
}

TEST(DefaultInProgressRetargeter, MovesTheMarkerToTheNamedItemsOfEveryList) {
  const std::string doc =
      "<!-- agent:backlog -->\n- [ ] " WIP " [#a1] old\n- [ ] [#b2] new\n<!-- /agent:backlog -->\n"
      "<!-- agent:review -->\n- [ ] [#B2] check\n<!-- /agent:review -->\n";
  auto moved = retarget_in_progress_markers_in_tracked_components(doc, {"b2"}, default_document_services(),
                                                                  default_in_progress_retargeter());
  ASSERT_TRUE(moved) << moved.error().single_line();
  EXPECT_TRUE(moved->second);
  EXPECT_EQ(moved->first.find(WIP " [#a1]"), std::string::npos) << moved->first;
  EXPECT_NE(moved->first.find(WIP " [#b2] new"), std::string::npos) << moved->first;
  EXPECT_NE(moved->first.find(WIP " [#b2] check"), std::string::npos) << moved->first;
}

TEST(DefaultAfterTokenParser, ReadsPrerequisiteIds) {
  EXPECT_EQ(default_after_token_parser()("run it after=[#AB12],cd34"), (std::vector<std::string>{"ab12", "cd34"}));
}

TEST(DefaultExchangeSummaryServices, SummarizesTopicsAndTheTrailingPrompt) {
  const std::string doc =
      "<!-- agent:exchange -->\nintro line\n### Re: First topic (HEAD)\nbody\n## Re: Second \xe2\x80\x94 detail\n"
      "more\n<!-- agent:boundary:0123abcd -->\n  next   question  \n<!-- /agent:exchange -->\n";
  const std::string summary =
      build_compaction_summary(doc, "archive/a.md", default_document_services(), default_exchange_summary_services());
  EXPECT_NE(summary.find("- Archived 2 response topic(s): First topic; Second\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("- Prior summary/context: intro line\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("- Trailing prompt/context: next question\n"), std::string::npos) << summary;
}

TEST(DefaultQueueKeyLineFilter, QueueSwitchesDoNotChangeTheQueueFreeHash) {
  const std::string off = "# Doc\n<!-- agent:queue -->\n- one\n<!-- /agent:queue -->\nqueue_active: false\ntext\n";
  const std::string on = "# Doc\n<!-- agent:queue -->\n- two\n<!-- /agent:queue -->\nqueue_active: true\ntext\n";
  const auto services = default_document_services();
  const auto filter = default_queue_key_line_filter();
  EXPECT_EQ(authority_hash_ignoring_queue(off, services, filter), authority_hash_ignoring_queue(on, services, filter));
  EXPECT_NE(authority_hash_ignoring_queue(off, services, filter),
            authority_hash_ignoring_queue(off + "more\n", services, filter));
}

}  // namespace
}  // namespace tavrin::document
