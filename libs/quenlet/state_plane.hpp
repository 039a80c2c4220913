#pragma once
// The state plane: the controller's in-process publish-and-read surface for
// named streams of state. Each channel retains the frames of one producer, a
// Snapshot and the Deltas that follow it; a new Snapshot starts the stream
// again. The retained list of every channel is the value of one member cell of
// a ReactiveFamily, so a slot or effect that reads a channel is marked when a
// publish changes it.
//
// Frames are immutable once stored and are held by shared pointer: copying a
// channel's list (every read of its cell copies it) copies pointers, never
// payloads.
//
// Publishing holds one lock from the channel-cap test to the cell write, so
// publishers racing on one channel, or adding new channels, are serialised:
// none replaces another's list, no first frame of a new channel is lost and
// the caps hold exactly. The cell writes happen inside a batch that ends after
// that lock is released, so effects run with the lock free and may publish in
// their turn.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "quenlet/thread_safe.hpp"
#include "quenlet/thread_safe_reactive_family.hpp"
#include "tavrin-base/error.hpp"

namespace quenlet {

inline constexpr std::size_t kStatePlaneMaxPayloadBytes = 2097152;
inline constexpr std::size_t kStatePlaneMaxDocumentAuthorityChannels = 1024;
inline constexpr std::size_t kStatePlaneMaxGenericChannels = 256;
// Snapshot included; tested when a Delta is published.
inline constexpr std::size_t kStatePlaneMaxRetainedFrames = 1024;
inline constexpr std::string_view kDocumentAuthorityChannelPrefix = "tavrin/document-turn-authority/v1/";

// A Snapshot, or a Delta applying to the frame of epoch `base_epoch`.
struct StatePlaneFrameKind {
  bool is_delta = false;
  std::uint64_t base_epoch = 0;  // Deltas only

  static StatePlaneFrameKind snapshot() { return {}; }
  static StatePlaneFrameKind delta(std::uint64_t base_epoch) { return {true, base_epoch}; }
  friend bool operator==(const StatePlaneFrameKind&, const StatePlaneFrameKind&) = default;
};

struct StatePlaneFrame {
  StatePlaneFrameKind kind;
  std::string channel;      // exactly as published, not trimmed
  std::string producer_id;  // exactly as published
  std::string payload;      // opaque bytes, compared byte by byte
  std::uint64_t epoch = 0;  // at least 1
  // The publish counter when the frame was stored: orders the stored frames
  // of every channel of one state plane.
  std::uint64_t sequence = 0;
  friend bool operator==(const StatePlaneFrame&, const StatePlaneFrame&) = default;
};

using StatePlaneFramePtr = std::shared_ptr<const StatePlaneFrame>;

// A channel's retained frames, oldest first: empty, or one Snapshot followed
// by Deltas, all from one producer, epochs rising strictly.
using StatePlaneFrames = std::vector<StatePlaneFramePtr>;

using StatePlaneChannels = ReactiveFamily<std::string, StatePlaneFrames>;

enum class StatePlaneChannelKind : std::uint8_t { kDocumentAuthority, kGeneric };

// Decided by the name alone: names that begin with the document-authority
// prefix (the prefix itself included) are document-authority channels.
StatePlaneChannelKind state_plane_channel_kind(std::string_view channel);
// "document-authority" or "generic".
std::string_view to_string(StatePlaneChannelKind kind);
std::size_t state_plane_channel_cap(StatePlaneChannelKind kind);

// The frame now last in its channel; `duplicate` when the publish repeated
// that frame and stored nothing.
struct StatePlanePublished {
  StatePlaneFramePtr frame;
  bool duplicate = false;
};

class StatePlane {
 public:
  // `first_sequence` is the sequence the first stored frame gets.
  explicit StatePlane(const ThreadSafeContext& ctx, std::uint64_t first_sequence = 0);
  StatePlane(const StatePlane&) = delete;
  StatePlane& operator=(const StatePlane&) = delete;

  const ThreadSafeContext& context() const { return ctx_; }

  // Readers read a channel's list as its member's value (the last element is
  // the newest frame) and the membership through the family's cells.
  const StatePlaneChannels& channels() const { return channels_; }

  // Adds the channel with an empty list, so that it can be watched before
  // anything is published on it; a channel that is a member already keeps its
  // frames. True when the channel was added.
  bool watch_channel(std::string channel);

  // The sequence the next stored frame will get.
  std::uint64_t publish_counter() const { return counter_.load(); }

 private:
  friend tavrin::Result<StatePlanePublished> state_plane_publish_frame(StatePlane& plane, std::string channel,
                                                                       std::string producer_id, std::string payload,
                                                                       std::uint64_t epoch, StatePlaneFrameKind kind);

  ThreadSafeContext ctx_;
  StatePlaneChannels channels_;
  std::atomic<std::uint64_t> counter_;
  std::mutex publish_mutex_;
};

// Validates the frame against the channel's retained list and the plane's
// limits, then stores it as the channel's new list; or refuses it with a
// message and changes nothing. A repeat of the channel's last frame (same
// producer, epoch and payload) returns that frame with `duplicate` set.
tavrin::Result<StatePlanePublished> state_plane_publish_frame(StatePlane& plane, std::string channel,
                                                              std::string producer_id, std::string payload,
                                                              std::uint64_t epoch, StatePlaneFrameKind kind);

}  // namespace quenlet
