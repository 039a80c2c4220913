#include "tavrin-merge/crdt.hpp"

#include <gtest/gtest.h>

namespace tavrin::merge {
namespace {

std::string joined(const std::vector<KeyedItem>& items) {
  std::string out;
  for (const auto& item : items) out += item.text;
  return out;
}

TEST(SplitListItems, CutsAtItemLinesAndKeepsEveryByte) {
  struct Case {
    std::string body;
    std::vector<KeyedItem> expected;
  };
  const std::string preamble(kPreambleKey);
  std::vector<Case> cases = {
      {"- [ ] a [#x1]\n  more\n- [x] b\n",
       {{"id:x1", "- [ ] a [#x1]\n  more\n"}, {"txt:b", "- [x] b\n"}}},
      {"intro\n\n  - one\n-\n- two", {{preamble, "intro\n\n"}, {"txt:one", "  - one\n"}, {"txt:-", "-\n"}, {"txt:two", "- two"}}},
      {"-x\n*  not\n", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    auto items = split_list_items(c.body);
    if (c.expected.empty()) {
      EXPECT_FALSE(items) << c.body;
      continue;
    }
    ASSERT_TRUE(items) << c.body;
    EXPECT_EQ(*items, c.expected) << c.body;
    EXPECT_EQ(joined(*items), c.body);
  }
}

TEST(SplitExchangeEntries, KeysAreTrimmedHeadingsWithoutHead) {
  const std::string body = "\u276F ask\n### Re: one (HEAD)\ntext\n  ### Re: two  \n### Reply\n";
  auto items = split_exchange_entries(body);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ((*items)[0].key, kPreambleKey);
  EXPECT_EQ((*items)[1].key, "### Re: one");
  EXPECT_EQ((*items)[2].key, "### Re: two");
  EXPECT_EQ((*items)[2].text, "  ### Re: two  \n### Reply\n");
  EXPECT_EQ(joined(*items), body);
  EXPECT_FALSE(split_exchange_entries("#### Re: deeper\n"));
}

TEST(ListItemKey, IgnoresMarkupThatDoesNotChangeIdentity) {
  struct Case {
    std::string text;
    std::string key;
  };
  std::vector<Case> cases = {
      {"- [ ] fix it [#ab-1_2]\n", "id:ab-1_2"},
      {"- see [#] and [#a b] then [#ok]", "id:ok"},
      {"- [#bad!] then [#good]\n", "id:good"},
      {"- [ ] Fix   the\tparser\nsecond line [#late]", "id:late"},
      {"- [x]   ~~Fix the parser~~  \n", "txt:Fix the parser"},
      {"- [/] Fix the parser", "txt:Fix the parser"},
      {"  - \U0001F4CC Fix the parser", "txt:Fix the parser"},
      {"- [ ]", "txt:"},
      {"-", "txt:-"},
      {"- [#open", "txt:[#open"},
  };
  for (const auto& c : cases) EXPECT_EQ(list_item_key(c.text), c.key) << c.text;
}

TEST(ExchangeEntryKey, Table) {
  EXPECT_EQ(exchange_entry_key("  ### Re: a (HEAD)  \nbody"), "### Re: a");
  EXPECT_EQ(exchange_entry_key(" (HEAD)"), "(HEAD)");
  EXPECT_EQ(exchange_entry_key("### Re: a (HEAD) (HEAD)\n"), "### Re: a (HEAD)");
}

}  // namespace
}  // namespace tavrin::merge
