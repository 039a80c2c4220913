#include "tavrin-element/component_hashes.hpp"

#include "tavrin-element/component.hpp"
#include "tavrin-hash/digest.hpp"

namespace tavrin::element {

std::vector<ComponentHash> component_content_hashes(std::string_view text) {
  std::vector<ComponentHash> out;
  if (auto parsed = parse_components(text)) {
    for (const auto& c : *parsed) out.push_back({c.name, hash::sha256_hex(c.content(text))});
  }
  if (out.empty()) out.push_back({"document", hash::sha256_hex(text)});
  return out;
}

bool exchange_has_escaped_markers(std::string_view document_text) {
  auto parsed = parse_components(document_text);
  if (!parsed) return false;
  const auto* exchange = find_component(*parsed, "exchange");
  if (exchange == nullptr) return false;
  auto content = exchange->content(document_text);
  return content.find("&lt;!-- agent:") != std::string_view::npos ||
         content.find("&lt;!-- /agent:") != std::string_view::npos;
}

ReapDecision liveness_reap_reason(unsigned char mode, std::optional<LivenessSignal> signal) {
  if (mode == 1) return {"explicit_reap_after_commit", true};
  if (mode != 0) return {"explicit_keep_alive", false};
  if (!signal) return {"no_liveness_signals", true};
  switch (signal->kind) {
    case LivenessSignalKind::BacklogNonEmpty:
      return {"backlog_non_empty", false};
    case LivenessSignalKind::QueueNonEmpty:
      return {"queue_non_empty", false};
    case LivenessSignalKind::PostCommitUserFollowUp:
      return {"post_commit_user_follow_up", false};
    case LivenessSignalKind::ExchangeTailUnresolvedPrompt:
      return {"exchange_tail_unresolved_prompt", false};
    case LivenessSignalKind::DocumentDirtyAfterCommit:
      return {"document_dirty_after_commit", false};
    case LivenessSignalKind::Other:
      return {std::move(signal->reason), false};
  }
  return {"no_liveness_signals", true};
}

}  // namespace tavrin::element
