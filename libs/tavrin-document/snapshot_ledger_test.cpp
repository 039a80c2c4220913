#include "tavrin-document/snapshot_ledger.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "tavrin-document-services/document_services.hpp"

namespace tavrin::document {
namespace {

TEST(CompareSnapshotWithHead, ClassifiesOnAuthorityText) {
  using Kind = SnapshotHeadStatus::Kind;
  auto services = default_document_services();
  struct Case {
    std::optional<std::string_view> baseline, head;
    SnapshotHeadStatus expected;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, {Kind::NoSnapshot}},
      {std::nullopt, "x", {Kind::NoSnapshot}},
      {"x", std::nullopt, {Kind::NoHead}},
      {"# a (HEAD)\n<!-- agent:boundary:1 -->\n", "# a\r\n", {Kind::Committed}},
      {"abc\n", "ab", {Kind::SnapshotDiffersFromHead, 3, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(compare_snapshot_with_head(c.baseline, c.head, services), c.expected);
}

TEST(LedgerFacts, EventIdsAndSaturatingGenerations) {
  LedgerState state;
  state.baseline_generation = std::numeric_limits<std::uint64_t>::max();
  state.undo_generation = 4;
  auto baseline = make_ledger_fact(LedgerFactKind::DocumentBaselineCleared, "h", state);
  EXPECT_EQ(baseline.generation, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(ledger_event_id(baseline), "document-baseline-clear:h:18446744073709551615");
  auto undo = make_ledger_fact(LedgerFactKind::UndoCheckpointed, "h", state, "");
  EXPECT_EQ(ledger_event_id(undo), "undo-checkpoint:h:5:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(make_ledger_fact(LedgerFactKind::UndoCheckpointCleared, "h", std::nullopt).generation, 1u);
}

}  // namespace
}  // namespace tavrin::document
