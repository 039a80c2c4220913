#include "tavrin-element-backlog/tracked_views.hpp"

#include <gtest/gtest.h>

namespace tavrin::backlog {
namespace {

TrackedItem item_of(std::string_view line, std::string continuation = "") {
  auto item = *parse_item_line(line);
  item.continuation = std::move(continuation);
  return item;
}

TEST(TrackedViews, ReadsDocumentsAndLists) {
  const std::string doc =
      "<!-- agent:backlog -->\n- [ ] [#a] x\n- [x] [#b] y\n- [/] [#c] z\n- [ ] no id\n<!-- /agent:backlog -->\n"
      "<!-- agent:pending -->\n- [ ] [#d] w\n<!-- /agent:pending -->\n"
      "<!-- agent:review -->\n- [ ] [#r1] o\n- [/] [#r2] g\n- [x] [#r3] d\n- [x] [#r4] d\n<!-- /agent:review -->\n";
  EXPECT_EQ(collect_backlog_items(doc), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_EQ(review_open_gated_counts(doc), (std::pair<std::size_t, std::size_t>{2, 1}));
  EXPECT_EQ(tracked_component_item_ids(doc, "pending"), (std::set<std::string>{"a", "b", "c"}));
  EXPECT_EQ(tracked_item_counts_by_component(doc).at("review"), 4u);
  EXPECT_EQ(active_tracked_items(doc).size(), 6u);
  EXPECT_FALSE(backlog_content("<!-- agent:backlog -->\n"));
  EXPECT_TRUE(collect_backlog_items("<!-- agent:backlog -->\n").empty());
  EXPECT_EQ(pending_reap_check(doc, "snapshot").error().message(),
            "pending maintenance left completed tracked items in the snapshot: #b, #r3, #r4");
  EXPECT_EQ(tracked_item_labels({item_of("- [x] old note")}), (std::vector<std::string>{"<missing-id> old note"}));
  EXPECT_EQ(tracked_list_kind("Backlog"), "icebox");
  EXPECT_EQ(strip_quoted_contents(R"(key="a b" x="c\"d" y)"), R"(key="" x="" y)");
  EXPECT_EQ(strip_quoted_contents(R"(a "b)"), R"(a ")");
}

TEST(TrackedViews, DetectsPureReorders) {
  const std::string abc = "- [ ] [#a] 1\n- [ ] [#b] 2\n- [ ] [#c] 3\n";
  EXPECT_EQ(detect_pure_reorder(abc, "- [ ] [#c] 3\n- [ ] [#a] 1\n- [ ] [#b] 2\n"),
            (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_FALSE(detect_pure_reorder(abc, abc));
  EXPECT_FALSE(detect_pure_reorder(abc, "- [ ] [#a] 1\n- [ ] [#b] 2\n"));
  EXPECT_EQ(detect_pure_reorder("- [#a] x\n- [#a] y\n- [#b] z\n", "- [#a] x\n- [#b] y\n- [#b] z\n"),
            (std::vector<std::string>{"a", "b", "b"}));
}

TEST(TrackedViews, SelectsDueAndEnqueuedItems) {
  const std::int64_t today = 20151;  // 2025-03-04
  const std::string body =
      "- [ ] [#a] today not-before=2025-03-04 /enqueue\n- [ ] [#b] later not-before=2025-03-05 /enqueue\n"
      "- [ ] [#c] bad date not-before=2025-13-01 (/enqueue).\n- [ ] no id /enqueue\n- [/] [#g] gated /enqueue\n"
      "- [ ] [#d] Fix it **ENQUEUE**\n- [ ] [#e] Fix it /enqueue!\n- [ ] [#f] x :Inbox_Tray:\n";
  EXPECT_EQ(eligible_items_by_not_before(body, today), (std::vector<std::string>{"a", "c", "d", "e", "f"}));
  EXPECT_EQ(enqueue_marked_item_ids(body, today), (std::vector<std::string>{"a", "c", "d", "f"}));
}

TEST(TrackedViews, FindsStrayTaskLines) {
  const std::string body = "- [ ] [#ok] fine\n  - [ ] [#ab12] nested task\ntext\n* [x] [#cd34] done task\n"
                           "  1. [/release] [#ef56] x\n  - [#zz] no box\n";
  std::size_t cursor = 0;
  std::vector<std::pair<std::string, std::size_t>> found;
  while (auto stray = next_stray_task_line(body, cursor)) found.push_back({stray->id, stray->line_number});
  EXPECT_EQ(found, (std::vector<std::pair<std::string, std::size_t>>{{"ab12", 2}, {"cd34", 4}, {"ef56", 5}}));
}

TEST(TrackedViews, RewritesMarkersDuplicatesAndRemovals) {
  auto synced = sync_in_progress_markers("- [ ] [#k3f9] a\n- [x] \xF0\x9F\x9A\xA7 [#d] b\n", {"#K3F9", " "});
  EXPECT_EQ(synced.text, "- [ ] \xF0\x9F\x9A\xA7 [#k3f9] a\n- [x] [#d] b\n");
  EXPECT_TRUE(synced.changed);
  EXPECT_FALSE(sync_in_progress_markers(synced.text, {"k3f9"}).changed);

  auto [deduped, dropped] = dedupe_tracked_items("- [ ] [#a1] Same\n- [ ] [#a1] Same\n- [x] [#a1] Same\n- [ ] [#a1] Same\n");
  EXPECT_EQ(deduped, "- [ ] [#a1] Same\n- [x] [#a1] Same\n");
  EXPECT_EQ(dropped, (std::vector<std::string>{"a1"}));

  auto [remaining, removed] = remove_tracked_items_by_id("- [x] [#a] d\n- [ ] [#a] o\n- [ ] no id\n", {"#A", "#"});
  EXPECT_EQ(remaining, "- [x] [#a] d\n- [ ] [#] no id\n");
  EXPECT_EQ(removed.size(), 1u);
  EXPECT_EQ(remove_tracked_items_by_id("-  odd\n", {}).first, "-  odd\n");
}

TEST(TrackedViews, RestoresADroppedTail) {
  EXPECT_EQ(restore_dropped_list_tail("### Now\n- [ ] [#a] x\n### Later\n- [ ] [#b] y\n", "### Now\n- [ ] [#a] x2\n"),
            "### Now\n- [ ] [#a] x2\n### Later\n- [ ] [#b] y\n");
  EXPECT_FALSE(restore_dropped_list_tail("### Now\n- [ ] [#a] x\n### Later\n", "- [ ] [#a] x2\n"));
  EXPECT_EQ(restore_dropped_list_tail("### Now\n### Later\n", "### Now\n- [ ] [#a] x2"),
            "### Now\n- [ ] [#a] x2\n### Later\n");
  EXPECT_EQ(trim_blank_edge_lines({"", "a", " ", "b", ""}), (std::vector<std::string>{"a", " ", "b"}));
}

TEST(TrackedViews, ScansCompletionClaims) {
  struct Case {
    const char* line;
    std::optional<std::string> proof;
  };
  const Case cases[] = {
      {"- [ ] [#a] Shipped in a1b2c3d", "commit"},
      {"- [ ] [#a] Done \xE2\x80\x94 CI green", "ci"},
      {"- [ ] [#a] Done, CI green, see 4f2e9a1", "commit+ci"},
      {"- [ ] [#a] Done: landed in 1234567", std::nullopt},
      {"- [ ] [#a] Done but follow-up needed, a1b2c3d", std::nullopt},
      {"- [ ] [#a] Mostly done, remaining work in a1b2c3d", std::nullopt},
      {"- [ ] [#a] Undone: a1b2c3d", std::nullopt},
      {"- [ ] [#a] Refactor the cache layer: done in a1b2c3d", std::nullopt},
      {"- [/] [#a] Refactor the cache layer: done in a1b2c3d", "commit"},
      {"- [ ] [#a] #k3m9 done in a1b2c3d", "commit"},
      {"- [ ] [#a] done, CIS passed", std::nullopt},
      {"- [ ] [#a] done aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", std::nullopt},
      {"- [ ] [#a] done aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "commit"},
      {"- [ ] Shipped in a1b2c3d", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(scan_ops_proof_phrases(item_of(c.line)), c.proof) << c.line;
  EXPECT_EQ(malformed_item_finding_text({"backlog", "ab12", "-[ ] x", 3}), "backlog #ab12 (line 3): -[ ] x");
  EXPECT_EQ(malformed_checklist_guard_message({}),
            "[session-check] INTERRUPTED: malformed tracked checklist item(s) in live backlog/icebox: . Repair the "
            "checklist prefix before closeout so pending guards can prove the item state");
}

}  // namespace
}  // namespace tavrin::backlog
