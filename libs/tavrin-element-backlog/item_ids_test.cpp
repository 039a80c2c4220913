#include "tavrin-element-backlog/item_ids.hpp"

#include <gtest/gtest.h>

#include "tavrin-element-backlog/item_tokens.hpp"
#include "tavrin-element-backlog/symptom_key.hpp"

namespace tavrin::backlog {
namespace {

// Vectors cross-checked with an independent SHA-256 computation.
TEST(ItemIds, GeneratesGoldenIds) {
  struct Case {
    const char* scope;
    const char* key;
    std::uint64_t attempt;
    std::size_t length;
    const char* id;
  };
  const Case cases[] = {
      {"Fix login", "doc-key", 0, 8, "9jxfxkq8"}, {"Fix login", "doc-key", 1, 8, "5q3c4bkn"},
      {"Fix login", "other", 0, 8, "4f1e2pfm"},   {"", "", 0, 8, "jfy3mw1b"},
      {"Use it", "k", 0, 4, "tzkv"},              {"Use it", "k", 5, 5, "g5y0j"},
      {"Fix login", "doc-key", 0, 4, "9jxf"},
  };
  for (const auto& c : cases) EXPECT_EQ(generate_item_id(c.scope, c.key, c.attempt, c.length), c.id) << c.scope;
}

TEST(ItemIds, MakesSlugs) {
  const std::pair<const char*, const char*> cases[] = {
      {"Fix the login redirect", "fixloginredirect"},
      {"Add `--json` output to status", "outputstatus"},
      {"Follow up on #k3x9 and [#ab12] items", "followitems"},
      {"Fix 2024 regression in v2", "fixregression"},
      {"Internationalization of configuration subsystem", "internationalizationconf"},
      {"Fix fix FIX crash", "fixcrash"},
      {"Caf\xC3\xA9 menu", "cafmenu"},
      {"Fix crash\n```\nstack\n", "fixcrash"},
      {"Fix crash\n> log line", "fixcrash"},
  };
  for (const auto& [text, slug] : cases) EXPECT_EQ(item_slug(text), slug) << text;
  EXPECT_FALSE(item_slug("Use it"));
}

TEST(ItemIds, ChoosesUnusedIds) {
  EXPECT_EQ(assign_new_item_id("Fix the login redirect", "k", {}), "fixloginredirect");
  const std::string suffixed = assign_new_item_id("Fix the login redirect", "k", {"fixloginredirect"});
  EXPECT_EQ(suffixed, "fixloginredirect-" + generate_item_id("Fix the login redirect", "k", 0, 4));
  EXPECT_EQ(assign_new_item_id("Use it", "k", {}), "tzkv");
  UsedIds used;
  for (std::uint64_t a = 0; a < 4; ++a) used.insert(generate_item_id("Use it", "k", a, 4));
  EXPECT_EQ(unique_item_id("Use it", "k", used), "x2ds4");  // attempt 4, five characters
}

TEST(ItemIds, ReadsReferencesAndTags) {
  EXPECT_EQ(extract_hash_id_references("do #AB12 then #ab12, #cd_3 and #"),
            (std::vector<std::string>{"ab12", "cd_3"}));
  EXPECT_EQ(extract_hash_id_references("step#ab12 ##ab12"), (std::vector<std::string>{"ab12"}));
  EXPECT_EQ(collect_bracket_ids("see [#AB-12] and [#x y] and [#cd]"), (std::set<std::string>{"ab-12", "cd"}));
  EXPECT_TRUE(collect_bracket_ids("[#ab").empty());
  EXPECT_TRUE(text_has_bracket_tag("Ship it ([Focused-Cycle]).", "focused-cycle"));
  EXPECT_FALSE(text_has_bracket_tag("[focused-cycle-2]", "focused-cycle"));
  EXPECT_FALSE(text_has_bracket_tag("focused-cycle", "focused-cycle"));
}

TEST(ItemTokens, ReadsNotBeforeAndAfter) {
  const std::pair<const char*, std::optional<std::int64_t>> dates[] = {
      {"Ship it not-before=2025-03-04", 20151},
      {"not-before=2025-3-4", 20151},
      {"not-before=2025-03", std::nullopt},
      {"not-before=2025-03-04-05", std::nullopt},
      {"not-before=2025-13-01", std::nullopt},
      {"not-before=2025-00-10", std::nullopt},
      {"xnot-before=2025-03-04", std::nullopt},
      {"not-before=bad not-before=2025-03-04", 20151},
      {"not-before=2025-02-31", days_from_civil(2025, 3, 3)},
  };
  for (const auto& [text, day] : dates) EXPECT_EQ(parse_not_before_token(text), day) << text;
  EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
  EXPECT_EQ(days_from_civil(1969, 12, 31), -1);
  EXPECT_EQ(days_from_civil(2000, 3, 1), 11017);
  EXPECT_EQ(parse_after_token("after=[#AB12],#cd34,ef56 after=ab12"),
            (std::vector<std::string>{"ab12", "cd34", "ef56", "ab12"}));
  for (const char* none : {"after=ab_12", "after=", "xafter=ab12"}) EXPECT_TRUE(parse_after_token(none).empty());
  EXPECT_EQ(parse_after_token("not-after=ab12"), (std::vector<std::string>{"ab12"}));
  EXPECT_EQ(parse_after_token("after=ab12."), (std::vector<std::string>{"ab12"}));
}

TEST(SymptomKeys, ParsesAndRefuses) {
  auto key = parse_symptom_key("x [symptom-key  content_hash=h\tcomponent=c document=d invariant=i] y");
  ASSERT_TRUE(key && *key);
  EXPECT_EQ(**key, (SymptomKey{"i", "d", "c", "h"}));
  EXPECT_FALSE(*parse_symptom_key("plain [symptom-key] text"));
  const std::pair<const char*, const char*> errors[] = {
      {"[symptom-key ]", "symptom-key missing invariant"},
      {"[symptom-key invariant=i document=d component=c content_hash=h", "symptom-key marker is missing closing `]`"},
      {"[symptom-key invariant document=d]", "symptom-key field must be key=value: invariant"},
      {"[symptom-key Invariant=i]", "unknown symptom-key field `Invariant`"},
      {"[symptom-key invariant=i invariant=j]", "duplicate symptom-key field `invariant`"},
      {"[symptom-key invariant= document=d component=c content_hash=h]", "symptom-key invariant must not be empty"},
      {"[symptom-key invariant=a=b document=d component=c content_hash=h]",
       "symptom-key invariant must be a single field-safe token: a=b"},
  };
  for (const auto& [text, message] : errors) {
    auto result = parse_symptom_key(text);
    ASSERT_FALSE(result) << text;
    EXPECT_EQ(result.error().message(), message);
  }
}

}  // namespace
}  // namespace tavrin::backlog
