#include "tavrin-element/item_markers.hpp"

#include <gtest/gtest.h>

#include "tavrin-element/builtin_components.hpp"

namespace tavrin::element {
namespace {

TEST(StripPinMarkers, Table) {
  std::vector<std::pair<std::string, std::string>> cases = {
      {"\U0001F4CC **pin** :pushpin: Ship it", "Ship it"},
      {"\U0001F6A7  :round_pushpin:do it", "do it"},
      {"PIN ship", "PIN ship"},
      {"  *Pin* ship ", "*Pin* ship"},
      {"\U0001F4CC", ""},
      {"\u23ED\uFE0F _prioritized_ next", "next"},
      {"\u23ED next", "\u23ED next"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(strip_pin_markers(in), out) << in;
}

TEST(FirstLineHasStrikethrough, Table) {
  EXPECT_TRUE(first_line_has_strikethrough("~~old~~ item\nnext"));
  EXPECT_FALSE(first_line_has_strikethrough("old~ ~item"));
  EXPECT_FALSE(first_line_has_strikethrough("item\n~~second~~"));
  EXPECT_FALSE(first_line_has_strikethrough(""));
  EXPECT_TRUE(first_line_has_strikethrough("a~~\r\n"));
}

TEST(BuiltinComponentSpec, Lookup) {
  ASSERT_NE(builtin_component_spec("pending"), nullptr);
  EXPECT_EQ(builtin_component_spec("pending")->name, "backlog");
  EXPECT_EQ(builtin_component_spec("boundary:3f2a"), nullptr);
  EXPECT_TRUE(builtin_component_spec("boundary")->accepts_id_suffix);
  EXPECT_FALSE(builtin_component_spec("queue")->accepts_id_suffix);
  EXPECT_EQ(builtin_component_spec("Backlog"), nullptr);
  EXPECT_EQ(builtin_component_spec("findings"), nullptr);
  EXPECT_EQ(builtin_component_spec("log"), nullptr);
  EXPECT_EQ(builtin_component_specs().size(), 10u);
}

}  // namespace
}  // namespace tavrin::element
