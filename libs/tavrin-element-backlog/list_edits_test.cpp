#include "tavrin-element-backlog/list_edits.hpp"

#include <gtest/gtest.h>

#include "tavrin-element-backlog/explicit_ids.hpp"

namespace tavrin::backlog {
namespace {

std::string error_of(const Status& status) { return status ? "" : status.error().message(); }
template <class T>
std::string error_of(const Result<T>& result) {
  return result ? "" : result.error().message();
}

TEST(ExplicitIds, ReadsPrefixesAndTags) {
  auto prefix = parse_custom_id_prefix("id=K3X9 Fix login");
  ASSERT_TRUE(prefix);
  EXPECT_EQ(prefix->id, "k3x9");
  EXPECT_EQ(prefix->text, "Fix login");
  EXPECT_EQ(parse_custom_id_prefix("id=#k3x9 Fix login")->id, "k3x9");
  EXPECT_EQ(parse_custom_id_prefix("[#k3x9]Fix")->text, "Fix");
  EXPECT_FALSE(parse_custom_id_prefix("ID=k3x9 Fix")->id);
  EXPECT_FALSE(parse_custom_id_prefix("[#k3x9 Fix login")->id);

  const std::pair<const char*, const char*> errors[] = {
      {"id=k3x9", "pending add: custom id prefix must be followed by item text (expected `id=<id> <text>`)"},
      {"id=k3x9    ", "pending add: custom id prefix must be followed by item text (expected `id=<id> <text>`)"},
      {"id= Fix login", "pending add: empty custom id after `id=` — expected `id=<id> <text>`"},
      {"id=## Fix", "pending add: empty custom id after `id=` — expected `id=<id> <text>`"},
      {"id=k3_x Fix",
       "pending add: invalid custom id `k3_x` — ids must be non-empty ASCII alphanumeric strings (hyphen allowed)"},
      {"id=k3x9 id=other Fix",
       "pending add: duplicate leading custom id prefix in item text — use exactly one leading `id=<id>` or `[#id]` "
       "prefix"},
      {"id=k3x9 [#] Fix", "pending add: bare `[#]` placeholder is invalid — omit it or use `id=<id> <text>`"},
      {"[#k3x9]",
       "pending add: bracketed custom id prefix must be followed by item text (expected `[#id] <text>`)"},
      {"[#] Fix", "pending add: bare `[#]` placeholder is invalid — use `id=<id> <text>` or omit it"},
      {"[##a] x",
       "pending add: invalid custom id `#a` — ids must be non-empty ASCII alphanumeric strings (hyphen allowed)"},
  };
  for (const auto& [text, message] : errors) EXPECT_EQ(error_of(parse_custom_id_prefix(text)), message) << text;

  EXPECT_EQ(parse_inline_tag_id("#k3x9 Fix")->id, "k3x9");
  for (const char* none : {"#k3x9", "# Fix", "#k3x9: Fix"}) EXPECT_FALSE(parse_inline_tag_id(none)) << none;
  auto tag = take_embedded_id_tag("Fix [#Login-2] redirect");
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->id, "login-2");
  EXPECT_EQ(tag->text, "Fix redirect");
  tag = take_embedded_id_tag("Fix [#a_b] then [#c] now");
  EXPECT_EQ(tag->id, "c");
  EXPECT_EQ(tag->text, "Fix [#a_b] then now");
}

TEST(ExplicitIds, RefusesAnIdActiveElsewhereInTheDocument) {
  const std::string doc =
      "<!-- agent:backlog -->\n- [ ] [#k3x9] a\n<!-- /agent:backlog -->\n"
      "<!-- agent:review -->\n- [/] [#k3x9] b\n- [x] [#done1] c\n<!-- /agent:review -->\n";
  const std::string message = error_of(refuse_active_explicit_id(doc, "id=k3x9 Fix"));
  EXPECT_EQ(message,
            "pending add: refusing to add item with explicit id `#k3x9` — that identity is already active under "
            "agent:backlog + agent:review. Each #id must have exactly one active meaning per document so `do #id`, "
            "queue generation, and \"top backlog item\" stay unambiguous (#preset-item-id-collision-enforce). Choose "
            "a different id, or rename the existing agent:backlog + agent:review entry first.");
  EXPECT_TRUE(refuse_active_explicit_id(doc, "id=done1 Fix"));
  EXPECT_TRUE(refuse_active_explicit_id(doc, "Fix [#k3x9] embedded is not examined"));
  EXPECT_FALSE(refuse_active_explicit_id(doc, "#k3x9 inline tag"));
  const std::string with_presets =
      "---\nprompt_presets:\n  '#A1': run the thing\n---\n<!-- agent:backlog -->\n- [ ] [#a1] x\n"
      "<!-- /agent:backlog -->\n<!-- agent:icebox -->\n- [ ] [#b2] y\n- [ ] [#b2] z\n<!-- /agent:icebox -->\n";
  EXPECT_NE(error_of(refuse_active_explicit_id(with_presets, "id=a1 x"))
                .find("already active under prompt_presets + agent:backlog."),
            std::string::npos);
  EXPECT_EQ(first_ambiguous_tracked_id(lookup_tracked_item_component(with_presets)),
            "#a1 (prompt_presets + agent:backlog)");
}

TEST(PendingAdd, PlacesNewItems) {
  const std::string body = "Intro line\n- [ ] [#a] one\n- [ ] [#b] two\n\n<!-- note -->\n";
  const std::pair<AddPlacement, const char*> cases[] = {
      {AddPlacement::top(), "Intro line\n- [ ] [#n1] new\n- [ ] [#a] one\n- [ ] [#b] two\n\n<!-- note -->\n"},
      {AddPlacement::bottom(), "Intro line\n- [ ] [#a] one\n- [ ] [#b] two\n- [ ] [#n1] new\n\n<!-- note -->\n"},
      {AddPlacement::after("#A"), "Intro line\n- [ ] [#a] one\n- [ ] [#n1] new\n- [ ] [#b] two\n\n<!-- note -->\n"},
      {AddPlacement::before("a"), "Intro line\n- [ ] [#n1] new\n- [ ] [#a] one\n- [ ] [#b] two\n\n<!-- note -->\n"},
  };
  for (const auto& [placement, want] : cases) {
    auto outcome = pending_add(body, "id=n1 new", "key", ItemState::Open, placement);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->body, want);
    EXPECT_TRUE(outcome->added);
  }
  EXPECT_EQ(pending_add("", "Fix login", "k", ItemState::Gated, AddPlacement::bottom())->body,
            "- [/] [#fixlogin] Fix login\n");
  EXPECT_EQ(pending_add("- [ ] [#a] x", "id=n y", "k", ItemState::Open, AddPlacement::bottom())->body,
            "- [ ] [#a] x\n- [ ] [#n] y\n");
  EXPECT_EQ(pending_add("- [ ] [#a] x\n  cont", "id=n y", "k", ItemState::Open, AddPlacement::bottom())->body,
            "- [ ] [#a] x\n  cont\n- [ ] [#n] y\n");
  EXPECT_EQ(pending_add("1. [ ] [#a] one\n2. [ ] [#b] two\n", "id=n y", "k", ItemState::Open, AddPlacement::top())
                ->body,
            "1. [ ] [#n] y\n2. [ ] [#a] one\n3. [ ] [#b] two\n");
  EXPECT_EQ(error_of(pending_add("", "x", "k", ItemState::Open, AddPlacement::after("#Zz"))),
            "pending add: anchor id not found for --pending-add-after: zz");
}

TEST(PendingAdd, RefusesAndDeduplicates) {
  const std::string body = "- [ ] [#k3x9] Fix login\n- [x] [#d1] Old\n";
  const std::pair<const char*, const char*> errors[] = {
      {"", "pending add: text must be non-empty"},
      {"   ", "pending add: text must be non-empty"},
      {"[ ] Fix", "pending add: text must not start with a state marker ([ ], [/], [x]); use --pending-add-gated for "
                  "gated items"},
      {"[x]", "pending add: text must not start with a state marker ([ ], [/], [x]); use --pending-add-gated for "
              "gated items"},
      {"id=k3x9 [x] Fix", "pending add: text must not start with a state marker ([ ], [/], [x]); use "
                          "--pending-add-gated for gated items"},
      {"Old", "pending add: duplicate completed item text already exists: Old"},
      {"id=d1 Other", "pending add: custom id already exists: d1"},
      {"#k3x9 Other", "pending add: inline tag id already exists: k3x9"},
      {"x [symptom-key invariant=i]", "symptom-key missing document"},
      {"a <!-- /agent:backlog --> b", "pending add: text must not contain a component marker (`<!-- agent:` or "
                                      "`<!-- /agent:`): a <!-- /agent:backlog --> b"},
      {"first\n- [x] second", "pending add: text must not contain a line break (LF or CR)"},
      {"first\rsecond", "pending add: text must not contain a line break (LF or CR)"},
      {"trailing\n", "pending add: text must not contain a line break (LF or CR)"},
  };
  for (const auto& [text, message] : errors)
    EXPECT_EQ(error_of(pending_add(body, text, "k", ItemState::Open, AddPlacement::top())), message) << text;
  auto same = pending_add(body, "id=zz01 Fix login", "k", ItemState::Open, AddPlacement::top());
  ASSERT_TRUE(same);
  EXPECT_EQ(same->body, body);
  EXPECT_EQ(same->id, "k3x9");
  EXPECT_FALSE(same->added);
  EXPECT_TRUE(pending_add(body, "[~] Fix", "k", ItemState::Open, AddPlacement::top())->added);
}

TEST(PendingAdd, MergesRepeatedSymptomsAsEvidence) {
  const std::string key = "[symptom-key invariant=i document=d component=c content_hash=h]";
  const std::string body = "- [ ] [#b1] Route failed " + key + "\n";
  auto merged = pending_add(body, "Route failed again " + key, "k", ItemState::Open, AddPlacement::top());
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->body, body + "  evidence: Route failed again\n");
  EXPECT_EQ(merged->id, "b1");
  EXPECT_FALSE(merged->added);
  EXPECT_EQ(merged->merged_symptom_key, (SymptomKey{"i", "d", "c", "h"}));
  EXPECT_EQ(pending_add(merged->body, "Route failed again " + key, "k", ItemState::Open, AddPlacement::top())->body,
            merged->body);
  EXPECT_EQ(pending_add(body, key, "k", ItemState::Open, AddPlacement::top())->body,
            body + "  evidence: repeated symptom\n");
  const std::string done = "- [x] [#b1] Route failed " + key + "\n";
  EXPECT_TRUE(pending_add(done, "Route failed again " + key, "k", ItemState::Open, AddPlacement::top())->added);
}

TEST(ListEdits, RemovesResolvesSortsAndInserts) {
  auto removed = remove_tracked_item("- [ ] [#ab12] one\n- [x] [#ab12] two\n", "#AB12");
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->body, "");
  EXPECT_EQ(removed->item.text, "two");
  EXPECT_EQ(error_of(remove_tracked_item("- [ ] [#x] y\n", "ab12")), "id not found in pending list: ab12");
  EXPECT_EQ(error_of(remove_tracked_item("- [ ] y\n", " # ")), "item id must not be empty");

  auto resolved = resolve_typed_gate("- [/release] [#a] x\n- [/deploy] [#b] y\n- [/] [#c] z\n", " Release ");
  EXPECT_EQ(resolved.body, "- [x] [#a] x\n- [/deploy] [#b] y\n- [/] [#c] z\n");
  EXPECT_EQ(resolved.ids, (std::vector<std::string>{"a"}));

  EXPECT_EQ(sort_items_by_priority("- [ ] [#a] x\n- [ ] [#b] y priority=2\n- [ ] [#c] z priority=1\n"),
            "- [ ] [#c] z priority=1\n- [ ] [#b] y priority=2\n- [ ] [#a] x\n");
  EXPECT_FALSE(sort_items_by_priority("- [ ] [#c] z priority=1\n- [ ] [#a] x\n"));
  EXPECT_EQ(sort_items_by_priority("- [ ] [#a] x\n- [ ] [#b] y priority=1\n  note"),
            "- [ ] [#b] y priority=1\n  note\n- [ ] [#a] x\n");
  EXPECT_EQ(sort_items_by_priority("- [ ] [#a] x\n- [ ] [#b] y priority=1"), "- [ ] [#b] y priority=1\n- [ ] [#a] x");

  TrackedItem item;
  item.id = "n";
  item.text = "new";
  EXPECT_EQ(insert_items_after_last_item("intro\n- [ ] [#a] x\n\nnotes\n", {item}),
            "intro\n- [ ] [#a] x\n- [ ] [#n] new\n\nnotes\n");
  EXPECT_EQ(insert_items_after_last_item("notes", {item}), "notes\n- [ ] [#n] new\n");
}

TEST(ListEdits, EditsGatesUngatesAndCompletes) {
  const std::string body = "- [ ] [#k3x9] x\n  - sub\n";
  EXPECT_EQ(*pending_edit(body, "#K3X9", "  New wording  "), "- [ ] [#k3x9] New wording\n");
  EXPECT_EQ(*pending_edit(body, "k3x9", "New wording\n  - [ ] [#k3x9-a1] child step\n\n  more detail"),
            "- [ ] [#k3x9] New wording\n  - [ ] [#k3x9-a1] child step\n\n  more detail\n");
  EXPECT_EQ(*pending_edit(body, "k3x9", "New wording\n\n"), "- [ ] [#k3x9] New wording\n");
  EXPECT_EQ(error_of(pending_edit(body, "k3x9", "New wording\nnot indented")),
            "pending edit: multiline text may only contain indented continuation lines after the first line");
  EXPECT_EQ(error_of(pending_edit(body, "k3x9", "New wording\n- second")),
            "pending edit: multiline text may only describe one parent item; use indented continuation lines for "
            "child subtasks");
  EXPECT_EQ(error_of(pending_edit(body, "#ZZ", "x")), "pending edit: no item with id [#zz]");
  EXPECT_EQ(error_of(pending_edit(body, "k3x9", " ")), "pending edit: text must be non-empty");

  EXPECT_EQ(*pending_gate("- [ ] [#k3x9] x", "k3x9"), "- [/] [#k3x9] x");
  EXPECT_EQ(*pending_gate("- [/]  [#k3x9] x", "k3x9"), "- [/]  [#k3x9] x");
  EXPECT_EQ(error_of(pending_gate("- [x] [#k3x9] x", "k3x9")),
            "cannot gate Done item: add a new pending item for the follow-up gate");
  EXPECT_EQ(*pending_gate("- [ ] [#k] a\n- [x] [#k] b\n", "k"), "- [/] [#k] a\n- [/] [#k] b\n");
  EXPECT_EQ(*pending_ungate("- [/release] [#k3x9] x", "k3x9"), "- [ ] [#k3x9] x");
  EXPECT_EQ(error_of(pending_ungate("- [ ] [#k3x9] x", "k3x9")), "cannot ungate Open item: source must be `[/]`");
  EXPECT_EQ(*pending_done("- [/release] [#k3f9] ship", "#K3F9"), "- [x] [#k3f9] ship");
  EXPECT_EQ(error_of(pending_done("- [ ] x", "")), "item id must not be empty");
}

TEST(ListEdits, ReapsCompletedItemsWithTheirNotes) {
  auto reaped = pending_reap_completed("- [x] [#a1] Done\nnote one\nnote two\n\n## Later\n- [ ] [#b2] Open\n");
  ASSERT_TRUE(reaped);
  EXPECT_EQ(reaped->text, "\n## Later\n- [ ] [#b2] Open\n");
  ASSERT_EQ(reaped->reaped.size(), 1u);
  EXPECT_EQ(reaped->reaped[0].continuation, "note one\nnote two\n");
  EXPECT_EQ(pending_reap_completed("- [x] [#a1] Done\n<!-- c -->\nx\n")->text, "<!-- c -->\nx\n");
  EXPECT_EQ(pending_reap_completed("- [x] [#a1] Done\n----\n")->text, "");
  EXPECT_EQ(pending_reap_completed("-  [ ]  x\n")->text, "-  [ ]  x\n");
  EXPECT_EQ(error_of(pending_reap_completed("- [x] A\n- [x] B\n")),
            "pending reap requires ids for completed items; run backfill first (missing ids on done item(s): \"A\", "
            "\"B\")");
}

TEST(Canonicalize, BackfillsDropsAndDeduplicatesNested) {
  auto outcome = canonicalize_tracked_items("- [ ] do [#a1b2]\n- [ ] [#k3f9] do [#a1b2]\n- [ ]\n### Re: ship it\n", "s", {});
  EXPECT_EQ(outcome.text, "- [ ] [#k3f9] do [#a1b2]\n");
  EXPECT_TRUE(outcome.changed);
  EXPECT_EQ(outcome.dropped, (std::vector<std::string>{"### Re: ship it\n"}));

  outcome = canonicalize_tracked_items("- [ ] fix it\n", "s", {});
  EXPECT_EQ(outcome.text, "- [ ] [#" + unique_item_id("fix it", "s", {}) + "] fix it\n");

  outcome = canonicalize_tracked_items("- [ ] [#p1] a\n  - [ ] [#n1] x\n- [ ] [#p2] b\n  - [ ] [#n1] y\n", "s", {});
  UsedIds used{"p1", "p2", "n1"};
  const std::string nested = "p2-" + generate_item_id("p2:y", "s", 0, 4);
  EXPECT_EQ(outcome.text, "- [ ] [#p1] a\n  - [ ] [#n1] x\n- [ ] [#p2] b\n  - [ ] [#" + nested + "] y\n");

  const std::string canonical = "- [ ] [#a] x\n  - [ ] [#a-1] y\n\ntext\n";
  outcome = canonicalize_tracked_items(canonical, "s", {});
  EXPECT_EQ(outcome.text, canonical);
  EXPECT_FALSE(outcome.changed);
  EXPECT_FALSE(canonicalize_tracked_items("", "s", {}).changed);
}

TEST(Lookups, FindsListsAndOpenItems) {
  const std::string doc =
      "<!-- agent:pending -->\n- [x] [#k] done\n<!-- /agent:pending -->\n"
      "<!-- agent:icebox -->\n- [ ] [#k] open\n<!-- /agent:icebox -->\n"
      "<!-- agent:review -->\n- [/] [#G1] g\n<!-- /agent:review -->\n";
  EXPECT_EQ(find_tracked_list_component(doc, false)->name, "pending");
  EXPECT_EQ(find_item_in_backlog_or_icebox(doc, "#K")->name, "icebox");
  EXPECT_EQ(error_of(find_item_in_backlog_or_icebox(doc, "zz")), "id not found in backlog/icebox: zz");
  EXPECT_EQ(error_of(find_tracked_list_component("x", true)), "document has no icebox component");
  EXPECT_EQ(error_of(find_tracked_list_component("x", false)), "document has no backlog component");
  EXPECT_EQ(review_gated_item_ids(doc), (std::vector<std::string>{"g1"}));
}

}  // namespace
}  // namespace tavrin::backlog
