#include "tavrin-supervisor/superseded_state_events.hpp"

#include <gtest/gtest.h>

namespace tavrin::supervisor {
namespace {

StateEvent event(std::string id, StateFactKind fact) { return {std::move(id), std::nullopt, StateFact{std::move(fact)}}; }

TEST(SupersededStateEvents, OnlyEligibleEventsReplacedWithoutChangingTheFoldGo) {
  std::vector<StateEvent> events{
      event("b1", DocumentBaselineCheckpointed{.document_hash = "d", .generation = 1, .content = "one"}),
      // Carries a backlog id that the later selection keeps: not replaceable.
      event("s1", QueueHeadSelected{.document_hash = "d", .node_key = "A", .backlog_id = "b"}),
      event("b2", DocumentBaselineCheckpointed{.document_hash = "d", .generation = 2, .content = "two"}),
      event("s2", QueueHeadSelected{.document_hash = "d", .node_key = "A"}),
      // Another head: a record of its own.
      event("s3", QueueHeadSelected{.document_hash = "d", .node_key = "B"}),
      event("b3", DocumentBaselineCheckpointed{.document_hash = "d", .generation = 3, .content = "three"}),
  };
  EXPECT_EQ(removable_superseded_events(events, std::vector<bool>(events.size(), true), "d"),
            (std::vector<size_t>{0, 2}));
  EXPECT_EQ(removable_superseded_events(events, {false, true, true}, "d"), (std::vector<size_t>{2}));
}

TEST(SupersededStateEvents, ARecordedRefusalIsNeverDropped) {
  std::vector<StateEvent> events{
      event("c9", EditorOpCaptureCheckpointed{.document_hash = "d", .epoch = 9}),
      event("c7", EditorOpCaptureCheckpointed{.document_hash = "d", .epoch = 7}),
      event("c9b", EditorOpCaptureCheckpointed{.document_hash = "d", .epoch = 9}),
  };
  EXPECT_TRUE(removable_superseded_events(events, std::vector<bool>(events.size(), true), "d").empty());
}

}  // namespace
}  // namespace tavrin::supervisor
