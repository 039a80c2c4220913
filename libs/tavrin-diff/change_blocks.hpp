#pragma once
// The person's added lines of a turn cut into blocks, each read as a request,
// an edit of existing content, or a leftover of the document's own machinery.

#include <string>
#include <string_view>
#include <vector>

namespace tavrin::diff {

enum class PromptChangeKind { PromptTarget = 0, ContentEdit = 1, RecoveryArtifact = 2, BoundaryArtifact = 3 };

// "prompt_target", "content_edit", "recovery_artifact", "boundary_artifact".
std::string_view prompt_change_kind_name(PromptChangeKind kind);

struct ClassifiedBlock {
  std::string text;
  PromptChangeKind kind = PromptChangeKind::PromptTarget;
  friend bool operator==(const ClassifiedBlock&, const ClassifiedBlock&) = default;
};

// The added blocks of an annotated diff, classified, in order. With the
// tail-prose rule, prose-only blocks at the end of the exchange are dropped.
std::vector<ClassifiedBlock> classify_added_blocks(std::string_view annotated, bool tail_prose_rule);

// A line that an exchange compaction writes (its notice, summary heading and
// summary items).
bool is_compaction_notice(std::string_view line);

// A line the system writes into documents about a failed proof.
bool is_diagnostic_line(std::string_view line);

// True when a text holds one of the system's own diagnostic lines.
bool detect_diagnostic_content(std::string_view text);

struct ChangedText {
  std::string text;
  bool diagnostic = false;  // the system's own content, not to be read for prompts
  friend bool operator==(const ChangedText&, const ChangedText&) = default;
};

// The added text blocks of a unified diff (runs of consecutive added lines
// without their "+"), each flagged when it is diagnostic content.
std::vector<ChangedText> classify_changed_line(std::string_view diff_text);

}  // namespace tavrin::diff
