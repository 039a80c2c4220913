#include "quenlet/state_plane.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenlet {
namespace {

using Kind = StatePlaneFrameKind;

struct StatePlaneFixture : testing::Test {
  ThreadSafeContext ctx;
  StatePlane plane{ctx, 100};

  tavrin::Result<StatePlanePublished> publish(std::string channel, std::string producer, std::string payload,
                                              std::uint64_t epoch, Kind kind = Kind::snapshot()) {
    return state_plane_publish_frame(plane, std::move(channel), std::move(producer), std::move(payload), epoch, kind);
  }
  // Publishes and expects success; returns the stored frame.
  StatePlaneFrame stored(std::string channel, std::string producer, std::string payload, std::uint64_t epoch,
                         Kind kind = Kind::snapshot()) {
    auto r = publish(std::move(channel), std::move(producer), std::move(payload), epoch, kind);
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
    if (!r) return {};
    EXPECT_FALSE(r->duplicate);
    return *r->frame;
  }
  std::string refusal(std::string channel, std::string producer, std::string payload, std::uint64_t epoch,
                      Kind kind = Kind::snapshot()) {
    auto r = publish(std::move(channel), std::move(producer), std::move(payload), epoch, kind);
    EXPECT_FALSE(r.has_value());
    return r ? std::string("<accepted>") : r.error().message();
  }
  StatePlaneFrames frames(const std::string& channel) {
    return plane.channels().get_member(ctx, channel).value_or(StatePlaneFrames{});
  }
  // Epochs and kinds of the channel's list, e.g. "S1 D2 D3".
  std::string history(const std::string& channel) {
    std::string out;
    for (const auto& f : frames(channel)) {
      if (!out.empty()) out += ' ';
      out += (f->kind.is_delta ? "D" : "S") + std::to_string(f->epoch);
    }
    return out;
  }
  std::uint64_t membership() { return ctx.get(plane.channels().membership_cell()); }
};

TEST_F(StatePlaneFixture, StoresFramesWithRisingSequencesAndSharesThem) {
  const StatePlaneFrame s = stored("tavrin/pane-layout/status/v1", "ctl", "{\"a\":1}", 3);
  EXPECT_EQ(s.kind, Kind::snapshot());
  EXPECT_EQ(s.channel, "tavrin/pane-layout/status/v1");
  EXPECT_EQ(s.producer_id, "ctl");
  EXPECT_EQ(s.payload, "{\"a\":1}");
  EXPECT_EQ(s.epoch, 3u);
  EXPECT_EQ(s.sequence, 100u);
  const StatePlaneFrame d = stored("tavrin/pane-layout/status/v1", "ctl", "x", 5, Kind::delta(3));
  EXPECT_EQ(d.kind, Kind::delta(3));
  EXPECT_EQ(d.sequence, 101u);
  EXPECT_EQ(stored("other", "ctl", "", 1).sequence, 102u);
  EXPECT_EQ(plane.publish_counter(), 103u);
  EXPECT_EQ(history("tavrin/pane-layout/status/v1"), "S3 D5");
  EXPECT_EQ(plane.channels().keys(), (std::vector<std::string>{"tavrin/pane-layout/status/v1", "other"}));

  // The returned frame is the stored one, not a copy of it.
  auto again = publish("other", "ctl", "", 2);
  ASSERT_TRUE(again);
  EXPECT_EQ(frames("other").back().get(), again->frame.get());
}

// Refusals change nothing: not the lists, not the membership, not the counter.
TEST_F(StatePlaneFixture, RefusalsOfBadInputLeaveEverythingAsItWas) {
  stored("c", "p", "payload", 1);
  const std::string too_big(kStatePlaneMaxPayloadBytes + 1, 'x');
  struct Case {
    std::string channel, producer, payload;
    std::uint64_t epoch;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"", "p", "x", 2, "state-plane channel is empty"},
      {" \t\n", "p", "x", 2, "state-plane channel is empty"},
      {"\u3000\u00a0\u2028", "p", "x", 2, "state-plane channel is empty"},
      {"c", "", "x", 2, "state-plane producer_id is empty"},
      {"c", "\u2003 ", "x", 2, "state-plane producer_id is empty"},
      {"", "", "x", 0, "state-plane channel is empty"},
      // Epoch 0 is refused even for an exact repeat of the last frame.
      {"c", "p", "payload", 0, "state-plane epoch must be positive"},
      {"new", "p", "x", 0, "state-plane epoch must be positive"},
      {"c", "p", too_big, 2, "state-plane message exceeds 2097152 bytes"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusal(c.channel, c.producer, c.payload, c.epoch), c.message) << c.channel << "/" << c.producer;
  }
  EXPECT_EQ(history("c"), "S1");
  EXPECT_EQ(plane.channels().keys(), std::vector<std::string>{"c"});
  EXPECT_EQ(membership(), 1u);
  EXPECT_EQ(plane.publish_counter(), 101u);
}

TEST_F(StatePlaneFixture, NamesAreKeptExactlyAndInvalidUtf8IsNotBlank) {
  stored("chan", "p", "a", 1);
  stored("  chan ", " p ", "b", 1);
  stored("\xff", "\xfe", "c", 1);
  EXPECT_EQ(plane.channels().keys(), (std::vector<std::string>{"chan", "  chan ", "\xff"}));
  EXPECT_EQ(frames("  chan ").back()->producer_id, " p ");
  EXPECT_EQ(frames("chan").back()->payload, "a");
}

TEST_F(StatePlaneFixture, PayloadOfExactlyTheLimitIsAccepted) {
  std::string payload(kStatePlaneMaxPayloadBytes, 'y');
  EXPECT_EQ(stored("c", "p", payload, 1).payload.size(), kStatePlaneMaxPayloadBytes);
}

TEST_F(StatePlaneFixture, ChannelKindComesFromTheNameAlone) {
  EXPECT_EQ(state_plane_channel_kind("tavrin/document-turn-authority/v1/doc.md"),
            StatePlaneChannelKind::kDocumentAuthority);
  EXPECT_EQ(state_plane_channel_kind("tavrin/document-turn-authority/v1/"), StatePlaneChannelKind::kDocumentAuthority);
  EXPECT_EQ(state_plane_channel_kind("tavrin/document-turn-authority/v1"), StatePlaneChannelKind::kGeneric);
  EXPECT_EQ(state_plane_channel_kind(" tavrin/document-turn-authority/v1/x"), StatePlaneChannelKind::kGeneric);
  EXPECT_EQ(state_plane_channel_kind("t"), StatePlaneChannelKind::kGeneric);
}

TEST_F(StatePlaneFixture, GenericChannelCapCountsWatchedChannelsAndSparesExistingOnes) {
  EXPECT_TRUE(plane.watch_channel("g0"));  // watched: a member with an empty list
  for (int i = 1; i < 256; ++i) stored("g" + std::to_string(i), "p", "x", 1);
  const std::uint64_t counter = plane.publish_counter();
  EXPECT_EQ(refusal("g256", "p", "x", 1),
            "generic state-plane channel capacity reached (256); close documents or retire an existing channel");
  EXPECT_EQ(plane.publish_counter(), counter);
  EXPECT_FALSE(plane.channels().get_member(ctx, "g256").has_value());
  // Existing channels, the watched one included, still take frames.
  stored("g0", "p", "x", 1);
  stored("g255", "p", "x", 2);
  // The other kind has a cap of its own.
  stored("tavrin/document-turn-authority/v1/a.md", "p", "x", 1);
  EXPECT_EQ(plane.channels().keys().size(), 257u);
}

TEST_F(StatePlaneFixture, DocumentAuthorityChannelCapIs1024) {
  const std::string prefix(kDocumentAuthorityChannelPrefix);
  for (int i = 0; i < 1024; ++i) stored(prefix + std::to_string(i), "p", "x", 1);
  EXPECT_EQ(refusal(prefix + "1024", "p", "x", 1),
            "document-authority state-plane channel capacity reached (1024); close documents or retire an existing "
            "channel");
  stored(prefix + "7", "p", "x", 2);
  stored("generic", "p", "x", 1);
}

TEST_F(StatePlaneFixture, RepeatOfTheLastFrameReturnsItAsDuplicate) {
  const StatePlaneFrame s = stored("c", "p", "same", 4);
  // Kind and base epoch are not compared: any repeat of producer, epoch and
  // payload is a duplicate.
  for (Kind kind : {Kind::snapshot(), Kind::delta(4), Kind::delta(99)}) {
    auto r = publish("c", "p", "same", 4, kind);
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_TRUE(r->duplicate);
    EXPECT_EQ(*r->frame, s);
  }
  EXPECT_EQ(plane.publish_counter(), 101u);
  EXPECT_EQ(history("c"), "S4");

  const StatePlaneFrame d = stored("c", "p", "delta", 6, Kind::delta(4));
  auto r = publish("c", "p", "delta", 6, Kind::snapshot());
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->duplicate);
  EXPECT_EQ(r->frame->sequence, d.sequence);
  EXPECT_EQ(history("c"), "S4 D6");
  // Only the last frame counts: an earlier one is not a repeat.
  EXPECT_EQ(refusal("c", "p", "same", 4), "state-plane epoch did not advance: current=6, incoming=4");
}

TEST_F(StatePlaneFixture, SnapshotsFromTheSameProducerMustAdvanceTheEpoch) {
  stored("c", "p", "a", 5);
  stored("c", "p", "b", 6, Kind::delta(5));
  EXPECT_EQ(refusal("c", "p", "other", 6), "state-plane epoch did not advance: current=6, incoming=6");
  EXPECT_EQ(refusal("c", "p", "other", 2), "state-plane epoch did not advance: current=6, incoming=2");
  stored("c", "p", "c", 7);
  EXPECT_EQ(history("c"), "S7");
}

TEST_F(StatePlaneFixture, SnapshotFromAnotherProducerReplacesTheListWhateverItsEpoch) {
  stored("c", "p", "a", 50);
  stored("c", "p", "b", 51, Kind::delta(50));
  const StatePlaneFrame s = stored("c", "q", "a", 1);
  EXPECT_EQ(history("c"), "S1");
  EXPECT_EQ(frames("c").back()->producer_id, "q");
  EXPECT_EQ(s.producer_id, "q");
}

TEST_F(StatePlaneFixture, DeltaRefusals) {
  EXPECT_EQ(refusal("absent", "p", "x", 2, Kind::delta(1)), "state-plane Delta has no covering Snapshot");
  EXPECT_FALSE(plane.channels().get_member(ctx, "absent").has_value());
  plane.watch_channel("watched");
  EXPECT_EQ(refusal("watched", "p", "x", 2, Kind::delta(1)), "state-plane Delta has no covering Snapshot");

  stored("c", "p", "s", 10);
  stored("c", "p", "d", 12, Kind::delta(10));
  struct Case {
    std::string producer;
    std::uint64_t epoch;
    std::uint64_t base;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"q", 13, 12, "state-plane Delta producer changed without a covering Snapshot"},
      {"p", 13, 10, "state-plane Delta base_epoch mismatch: expected 12, got 10"},
      {"p", 13, 13, "state-plane Delta base_epoch mismatch: expected 12, got 13"},
      {"p", 12, 12, "state-plane epoch did not advance: current=12, incoming=12"},
      {"p", 3, 12, "state-plane epoch did not advance: current=12, incoming=3"},
  };
  const std::uint64_t counter = plane.publish_counter();
  for (const Case& c : cases) {
    EXPECT_EQ(refusal("c", c.producer, "new", c.epoch, Kind::delta(c.base)), c.message) << c.message;
  }
  EXPECT_EQ(plane.publish_counter(), counter);
  EXPECT_EQ(history("c"), "S10 D12");
}

TEST_F(StatePlaneFixture, RetentionCapRefusesDeltasButNotSnapshots) {
  stored("c", "p", "s", 1);
  for (std::uint64_t e = 2; e <= 1024; ++e) stored("c", "p", "d", e, Kind::delta(e - 1));
  ASSERT_EQ(frames("c").size(), 1024u);
  const std::uint64_t counter = plane.publish_counter();
  EXPECT_EQ(refusal("c", "p", "d", 1025, Kind::delta(1024)),
            "state-plane delta retention capacity reached; publish a covering Snapshot");
  // Even a repeat of the last frame: the cap is tested first.
  EXPECT_EQ(refusal("c", "p", "d", 1024, Kind::delta(1023)),
            "state-plane delta retention capacity reached; publish a covering Snapshot");
  EXPECT_EQ(plane.publish_counter(), counter);
  // A Snapshot repeating the last frame is a duplicate, a new one is stored.
  auto repeat = publish("c", "p", "d", 1024);
  ASSERT_TRUE(repeat);
  EXPECT_TRUE(repeat->duplicate);
  stored("c", "p", "s2", 1025);
  EXPECT_EQ(history("c"), "S1025");
  stored("c", "p", "d", 1026, Kind::delta(1025));
}

TEST_F(StatePlaneFixture, WatchingKeepsAnExistingList) {
  stored("c", "p", "s", 1);
  EXPECT_FALSE(plane.watch_channel("c"));
  EXPECT_EQ(history("c"), "S1");
  EXPECT_TRUE(plane.watch_channel("w"));
  EXPECT_EQ(membership(), 2u);
  EXPECT_TRUE(plane.channels().get_member(ctx, "w").has_value());
  stored("w", "p", "s", 1);
  EXPECT_EQ(membership(), 2u);
}

TEST_F(StatePlaneFixture, ReadersAreMarkedByPublishesOfTheirChannelAndByNewChannels) {
  stored("a", "p", "1", 1);
  int a_runs = 0, members_runs = 0;
  auto last_of_a = ctx.new_slot<std::string>([&](const ThreadSafeContext& c) {
    ++a_runs;
    auto list = plane.channels().get_member(c, "a");
    return list && !list->empty() ? list->back()->payload : std::string();
  });
  auto channel_count = ctx.new_slot<std::size_t>([&](const ThreadSafeContext& c) {
    ++members_runs;
    return plane.channels().ordered_keys(c).size();
  });
  EXPECT_EQ(ctx.get_slot(last_of_a), "1");
  EXPECT_EQ(ctx.get_slot(channel_count), 1u);
  stored("b", "p", "1", 1);
  EXPECT_FALSE(ctx.is_slot_stale(last_of_a.id));
  EXPECT_EQ(ctx.get_slot(channel_count), 2u);
  (void)publish("a", "p", "1", 1);  // a repeat changes nothing
  EXPECT_FALSE(ctx.is_slot_stale(last_of_a.id));
  stored("a", "p", "2", 2, Kind::delta(1));
  EXPECT_EQ(ctx.get_slot(last_of_a), "2");
  EXPECT_EQ(a_runs, 2);
  EXPECT_EQ(members_runs, 2);
}

// An effect that reads one channel and publishes on another runs after the
// publish has let go of its lock, so it can publish in its turn.
TEST_F(StatePlaneFixture, EffectsMayPublishInReaction) {
  plane.watch_channel("in");
  ctx.new_effect([this](const ThreadSafeContext& c) -> ThreadSafeContext::Cleanup {
    auto list = plane.channels().get_member(c, "in");
    if (list && !list->empty()) {
      const auto& last = *list->back();
      auto r = state_plane_publish_frame(plane, "out", "relay", "seen " + last.payload, last.epoch, Kind::snapshot());
      EXPECT_TRUE(r) << r.error().message();
    }
    return nullptr;
  });
  stored("in", "p", "one", 1);
  stored("in", "p", "two", 2);
  ASSERT_EQ(frames("out").size(), 1u);
  EXPECT_EQ(frames("out").back()->payload, "seen two");
  EXPECT_EQ(frames("out").back()->epoch, 2u);
}

}  // namespace
}  // namespace quenlet
