#include "quenlet/state_plane.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "tavrin-base/utf8.hpp"

namespace quenlet {

namespace {

// The characters of the Unicode White_Space property.
bool is_white_space(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// True for an empty text and for one made of white space only; bytes that
// start no well-formed UTF-8 sequence decode as U+FFFD, which is not.
bool is_blank(std::string_view text) {
  const std::u32string decoded = tavrin::decode_utf8(text);
  return std::all_of(decoded.begin(), decoded.end(), is_white_space);
}

}  // namespace

StatePlaneChannelKind state_plane_channel_kind(std::string_view channel) {
  return channel.starts_with(kDocumentAuthorityChannelPrefix) ? StatePlaneChannelKind::kDocumentAuthority
                                                              : StatePlaneChannelKind::kGeneric;
}

std::string_view to_string(StatePlaneChannelKind kind) {
  return kind == StatePlaneChannelKind::kDocumentAuthority ? "document-authority" : "generic";
}

std::size_t state_plane_channel_cap(StatePlaneChannelKind kind) {
  return kind == StatePlaneChannelKind::kDocumentAuthority ? kStatePlaneMaxDocumentAuthorityChannels
                                                           : kStatePlaneMaxGenericChannels;
}

StatePlane::StatePlane(const ThreadSafeContext& ctx, std::uint64_t first_sequence)
    : ctx_(ctx), channels_(ctx), counter_(first_sequence) {}

bool StatePlane::watch_channel(std::string channel) {
  ThreadSafeBatch batch = ctx_.begin_batch();
  std::lock_guard lock(publish_mutex_);
  // The family's set on a member would replace its frames; publishers are
  // held off by the lock, so the test and the addition are one step here.
  if (channels_.get_member(ctx_, channel)) return false;
  channels_.set_member(ctx_, std::move(channel), StatePlaneFrames{});
  return true;
}

tavrin::Result<StatePlanePublished> state_plane_publish_frame(StatePlane& plane, std::string channel,
                                                              std::string producer_id, std::string payload,
                                                              std::uint64_t epoch, StatePlaneFrameKind kind) {
  if (is_blank(channel)) return tavrin::fail("state-plane channel is empty");
  if (is_blank(producer_id)) return tavrin::fail("state-plane producer_id is empty");
  if (epoch == 0) return tavrin::fail("state-plane epoch must be positive");
  if (payload.size() > kStatePlaneMaxPayloadBytes) {
    return tavrin::fail(fmt::format("state-plane message exceeds {} bytes", kStatePlaneMaxPayloadBytes));
  }

  const ThreadSafeContext& ctx = plane.ctx_;
  // Declared before the lock so that it ends after the lock is released: the
  // effects of the writes below then run with the publish lock free.
  ThreadSafeBatch batch = ctx.begin_batch();
  std::lock_guard lock(plane.publish_mutex_);

  // Channel cap, for a channel that is not a member yet.
  std::optional<StatePlaneFrames> retained = plane.channels_.get_member(ctx, channel);
  if (!retained) {
    const StatePlaneChannelKind channel_kind = state_plane_channel_kind(channel);
    const std::vector<std::string> names = plane.channels_.keys();
    const auto same_kind = static_cast<std::size_t>(std::count_if(
        names.begin(), names.end(), [&](const std::string& name) { return state_plane_channel_kind(name) == channel_kind; }));
    const std::size_t cap = state_plane_channel_cap(channel_kind);
    if (same_kind >= cap) {
      return tavrin::fail(fmt::format(
          "{} state-plane channel capacity reached ({}); close documents or retire an existing channel",
          to_string(channel_kind), cap));
    }
    retained.emplace();
  }
  StatePlaneFrames frames = std::move(*retained);

  if (kind.is_delta && frames.size() >= kStatePlaneMaxRetainedFrames) {
    return tavrin::fail("state-plane delta retention capacity reached; publish a covering Snapshot");
  }

  if (frames.empty()) {
    if (kind.is_delta) return tavrin::fail("state-plane Delta has no covering Snapshot");
  } else {
    const StatePlaneFrame& last = *frames.back();
    if (last.producer_id == producer_id) {
      if (last.epoch == epoch && last.payload == payload) return StatePlanePublished{frames.back(), true};
      if (!kind.is_delta) {
        if (epoch <= last.epoch) {
          return tavrin::fail(
              fmt::format("state-plane epoch did not advance: current={}, incoming={}", last.epoch, epoch));
        }
        frames.clear();
      } else {
        if (kind.base_epoch != last.epoch) {
          return tavrin::fail(
              fmt::format("state-plane Delta base_epoch mismatch: expected {}, got {}", last.epoch, kind.base_epoch));
        }
        if (epoch <= kind.base_epoch) {
          return tavrin::fail(
              fmt::format("state-plane epoch did not advance: current={}, incoming={}", last.epoch, epoch));
        }
      }
    } else {
      if (kind.is_delta) return tavrin::fail("state-plane Delta producer changed without a covering Snapshot");
      frames.clear();
    }
  }

  auto frame = std::make_shared<StatePlaneFrame>();
  frame->kind = kind.is_delta ? kind : StatePlaneFrameKind::snapshot();
  frame->channel = channel;
  frame->producer_id = std::move(producer_id);
  frame->payload = std::move(payload);
  frame->epoch = epoch;
  frame->sequence = plane.counter_.fetch_add(1);
  StatePlaneFramePtr stored = std::move(frame);
  frames.push_back(stored);

  // Writes the member's cell, or adds the channel as a member with its own
  // cell and advances the family's membership and order cells.
  plane.channels_.set_member(ctx, std::move(channel), std::move(frames));
  return StatePlanePublished{std::move(stored), false};
}

}  // namespace quenlet
