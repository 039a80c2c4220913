#pragma once
// Audits across a whole document: open item lines copied outside the
// tracked lists (shadows and orphans), backlog items that vanished since an
// earlier version, and checklist lines the item parser does not accept.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-element/component.hpp"

namespace tavrin::backlog {

struct ShadowFinding {
  std::string id;
  std::string text;
  std::size_t line = 0;
  friend bool operator==(const ShadowFinding&, const ShadowFinding&) = default;
};
struct BacklogShadowAudit {
  std::vector<ShadowFinding> also_outside;
  std::vector<ShadowFinding> only_outside;
};
Result<BacklogShadowAudit> audit_backlog_shadow_items(std::string_view document_text);
std::string format_shadow_findings(const std::vector<ShadowFinding>& findings);

struct ReplayFinding {
  std::string id;
  std::string text;
  friend bool operator==(const ReplayFinding&, const ReplayFinding&) = default;
};
Result<std::vector<ReplayFinding>> audit_backlog_replay(std::string_view current, std::string_view earlier,
                                                        const std::set<std::string>& settled_ids,
                                                        const std::set<std::string>& done_ids);
std::string format_replay_findings(const std::vector<ReplayFinding>& findings);

struct MalformedTrackedLine {
  std::string component;
  std::string id;
  std::string line_text;
  std::size_t line = 0;
  friend bool operator==(const MalformedTrackedLine&, const MalformedTrackedLine&) = default;
};
std::vector<MalformedTrackedLine> find_malformed_tracked_lines(std::string_view document_text,
                                                               const std::vector<element::Component>& components);

}  // namespace tavrin::backlog
