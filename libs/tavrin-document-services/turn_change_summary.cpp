#include "tavrin-document-services/turn_change_summary.hpp"

#include <algorithm>
#include <string>

#include "tavrin-base/white_space.hpp"
#include "tavrin-diff/prompt_changes.hpp"
#include "tavrin-diff/unified_diff.hpp"
#include "tavrin-document/transient_markers.hpp"
#include "tavrin-document/write_normalization.hpp"
#include "tavrin-prompt-lines/prompt_lines.hpp"

namespace tavrin::document {
namespace {

std::string diffable(std::string_view text) { return diff::strip_comments_for_diff(strip_boundary_marker_lines(text)); }

bool is_prompt_line(std::string_view added) {
  return added.starts_with(kPromptGlyph) || prompt_lines::prompt_line_is_request(added);
}

}  // namespace

std::vector<diff::ClassifiedBlock> render_turn_change_summary(std::string_view baseline, std::string_view current) {
  const auto unified = diff::render_unified_diff(diffable(baseline), diffable(current));
  if (!unified) return {};

  std::vector<diff::ClassifiedBlock> changes;
  for (auto& change : diff::collect_prompt_bearing_changes(*unified))
    if (change.kind == diff::PromptChangeKind::PromptTarget || change.kind == diff::PromptChangeKind::ContentEdit)
      changes.push_back(std::move(change));

  std::vector<std::string_view> prompt_lines;
  for (std::string_view line : diff::split_diff_lines(*unified)) {
    if (!line.starts_with('+') || line.starts_with("+++")) continue;
    const std::string_view added = trim_white_space(line.substr(1));
    if (is_prompt_line(added)) prompt_lines.push_back(added);
  }
  // Prompts the person typed are listed even where the classifier folded
  // them into an edit, each once. The classifier keeps a leading prompt
  // glyph in its text, so the comparison drops it on both sides; otherwise
  // every glyph prompt would be listed twice.
  for (std::string_view line : prompt_lines) {
    if (line.starts_with(kPromptGlyph)) line.remove_prefix(kPromptGlyph.size());
    const std::string_view text = trim_white_space(line);
    const bool listed = std::any_of(changes.begin(), changes.end(), [&](const diff::ClassifiedBlock& change) {
      return change.kind == diff::PromptChangeKind::PromptTarget && strip_prompt_glyph(change.text) == text;
    });
    if (!listed) changes.push_back({std::string(text), diff::PromptChangeKind::PromptTarget});
  }
  return changes;
}

}  // namespace tavrin::document
