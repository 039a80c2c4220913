#include "tavrin-element/component_hashes.hpp"

#include <gtest/gtest.h>

#include "tavrin-hash/digest.hpp"

namespace tavrin::element {
namespace {

TEST(ComponentContentHashes, OneEntryPerComponentOrTheDocument) {
  std::string text = "<!-- agent:a -->\n<!-- agent:b -->\nx\n<!-- /agent:b -->\n<!-- /agent:a -->\n"
                     "<!-- agent:b -->\n<!-- /agent:b -->\n";
  auto hashes = component_content_hashes(text);
  ASSERT_EQ(hashes.size(), 3u);
  EXPECT_EQ(hashes[0].name, "a");
  EXPECT_EQ(hashes[1], (ComponentHash{"b", hash::sha256_hex("x\n")}));
  EXPECT_EQ(hashes[2], (ComponentHash{"b", hash::sha256_hex("")}));
  for (std::string doc : {"plain", "<!-- agent:a -->\n"}) {
    EXPECT_EQ(component_content_hashes(doc), (std::vector<ComponentHash>{{"document", hash::sha256_hex(doc)}}));
  }
}

TEST(ExchangeHasEscapedMarkers, OnlyEscapedFormsCount) {
  EXPECT_TRUE(exchange_has_escaped_markers(
      "<!-- agent:exchange -->\nquote &lt;!-- /agent:exchange --&gt;\n<!-- /agent:exchange -->\n"));
  EXPECT_FALSE(exchange_has_escaped_markers(
      "<!-- agent:exchange -->\n```\n<!-- /agent:exchange -->\n```\n<!-- /agent:exchange -->\n"));
  EXPECT_FALSE(exchange_has_escaped_markers("&lt;!-- agent:x"));
}

TEST(LivenessReapReason, Table) {
  using K = LivenessSignalKind;
  EXPECT_EQ(liveness_reap_reason(1, LivenessSignal{K::QueueNonEmpty, {}}),
            (ReapDecision{"explicit_reap_after_commit", true}));
  EXPECT_EQ(liveness_reap_reason(7, std::nullopt), (ReapDecision{"explicit_keep_alive", false}));
  EXPECT_EQ(liveness_reap_reason(0, std::nullopt), (ReapDecision{"no_liveness_signals", true}));
  std::vector<std::pair<K, std::string>> kinds = {
      {K::BacklogNonEmpty, "backlog_non_empty"},
      {K::QueueNonEmpty, "queue_non_empty"},
      {K::PostCommitUserFollowUp, "post_commit_user_follow_up"},
      {K::ExchangeTailUnresolvedPrompt, "exchange_tail_unresolved_prompt"},
      {K::DocumentDirtyAfterCommit, "document_dirty_after_commit"},
  };
  for (const auto& [kind, reason] : kinds) {
    EXPECT_EQ(liveness_reap_reason(0, LivenessSignal{kind, {}}), (ReapDecision{reason, false}));
  }
  EXPECT_EQ(liveness_reap_reason(0, LivenessSignal{K::Other, "custom"}), (ReapDecision{"custom", false}));
}

}  // namespace
}  // namespace tavrin::element
