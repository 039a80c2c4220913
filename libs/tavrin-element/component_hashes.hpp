#pragma once
// Fingerprints of a document's components, and the reap decision for a
// route-owned supervisor after a commit.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavrin::element {

struct ComponentHash {
  std::string name;  // the component's name, or "document"
  std::string hash;  // SHA-256, lower-case hex
  friend bool operator==(const ComponentHash&, const ComponentHash&) = default;
};

// One entry per component (nested ones included, parser order); the whole
// document's hash as "document" when there is none. Never empty.
std::vector<ComponentHash> component_content_hashes(std::string_view text);

// True when the exchange content quotes HTML-escaped component markers.
bool exchange_has_escaped_markers(std::string_view document_text);

enum class LivenessSignalKind {
  BacklogNonEmpty,
  QueueNonEmpty,
  PostCommitUserFollowUp,
  ExchangeTailUnresolvedPrompt,
  DocumentDirtyAfterCommit,
  Other,  // carries its own reason
};

struct LivenessSignal {
  LivenessSignalKind kind = LivenessSignalKind::Other;
  std::string reason;  // for Other
};

struct ReapDecision {
  std::string reason;
  bool reap = false;
  friend bool operator==(const ReapDecision&, const ReapDecision&) = default;
};

// Mode 0: the liveness signal decides; 1: explicit reap; other: keep alive.
ReapDecision liveness_reap_reason(unsigned char mode, std::optional<LivenessSignal> signal);

}  // namespace tavrin::element
