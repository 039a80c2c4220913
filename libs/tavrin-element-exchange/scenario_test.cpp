// Whole-document scenarios of the exchange: a response written at the
// boundary and cleaned of leaked glyphs, and the prompt repairs a commit runs
// before staging, in their order.

#include <gtest/gtest.h>

#include <filesystem>

#include "tavrin-base/file_io.hpp"
#include "tavrin-element-exchange/exchange_repairs.hpp"
#include "tavrin-element/block_insert.hpp"
#include "tavrin-element/diagnostics.hpp"
#include "tavrin-element/exchange_lines.hpp"

namespace tavrin::element_exchange {
namespace {

std::string fixture(std::string_view name) {
  auto path = std::filesystem::path(__FILE__).parent_path() / "testdata" / name;
  auto text = read_file(path);
  EXPECT_TRUE(text) << path;
  return text ? *text : std::string();
}

TEST(Scenario, ResponseLandsAboveTheBoundaryWithoutLeakedGlyphs) {
  auto text = fixture("turn.input.md");
  auto response = fixture("turn.response.md");
  auto exchange = element::find_exchange_component(text);
  ASSERT_TRUE(exchange);
  text = element::insert_block_before_boundary(*exchange, text, response, "3f2a9c1b");
  if (auto cleaned = strip_response_body_prompt_prefixes(text)) text = std::move(*cleaned);
  EXPECT_EQ(text, fixture("turn.expected.md"));
  EXPECT_EQ(element::diagnose_component_markup(text), std::nullopt);
  // Writing the same response again changes nothing.
  auto again = element::find_exchange_component(text);
  EXPECT_EQ(element::insert_block_before_boundary(*again, text, response, "3f2a9c1b"), text);
}

TEST(Scenario, CommitPromptRepairsInOrder) {
  auto reference = fixture("commit.reference.md");
  auto text = fixture("commit.input.md");
  if (auto r = repair_ipc_prompt_duplicate(reference, text)) text = std::move(*r);
  if (auto r = repair_live_prompt_prefix_variant(text)) text = std::move(*r);
  if (auto r = repair_prompt_prefix_variant_at_boundary(text)) text = std::move(*r);
  EXPECT_EQ(text, fixture("commit.expected.md"));
  EXPECT_EQ(repair_ipc_prompt_duplicate(reference, text), std::nullopt);
  EXPECT_EQ(repair_prompt_prefix_variant_at_boundary(text), std::nullopt);
}

}  // namespace
}  // namespace tavrin::element_exchange
