// Whole-document scenarios: a damaged document goes through the markup
// repairs in the order the realtime projection and the template
// normalisation apply them, and must come out as the expected document.

#include <gtest/gtest.h>

#include <filesystem>

#include "tavrin-base/file_io.hpp"
#include "tavrin-element/diagnostics.hpp"
#include "tavrin-element/repairs.hpp"

namespace tavrin::element {
namespace {

std::string fixture(std::string_view name) {
  auto path = std::filesystem::path(__FILE__).parent_path() / "testdata" / name;
  auto text = read_file(path);
  EXPECT_TRUE(text) << path;
  return text ? *text : std::string();
}

TEST(Scenario, DamagedDocumentIsRepairedStepByStep) {
  auto text = fixture("damaged.input.md");
  ASSERT_TRUE(diagnose_component_markup(text).has_value());
  for (auto repair : {&strip_duplicated_marker_tail, &repair_unterminated_boundary_markers,
                      &repair_unterminated_exchange_close, &remove_orphan_terminator_lines,
                      &remove_stray_close_marker}) {
    if (auto repaired = repair(text)) text = std::move(*repaired);
  }
  EXPECT_EQ(text, fixture("damaged.expected.md"));
  EXPECT_EQ(diagnose_component_markup(text), std::nullopt);
  // A sound document is left alone by every repair.
  for (auto repair : {&strip_duplicated_marker_tail, &repair_unterminated_boundary_markers,
                      &repair_unterminated_exchange_close, &remove_orphan_terminator_lines,
                      &remove_stray_close_marker}) {
    EXPECT_EQ(repair(text), std::nullopt);
  }
}

}  // namespace
}  // namespace tavrin::element
