#include "tavrin-diff/change_blocks.hpp"

#include <optional>

#include "tavrin-base/white_space.hpp"
#include "tavrin-diff/authorship.hpp"
#include "tavrin-prompt-lines/prompt_lines.hpp"

namespace tavrin::diff {

namespace pl = tavrin::prompt_lines;

namespace {

constexpr std::string_view kDiagnosticSentence =
    "This is binary-authored diagnostic content, not a user prompt, so it does not require a separate response "
    "cycle.";

struct Fence {
  char character = '`';
  std::size_t length = 0;
};

// A run of three or more backticks or tildes at the start of `trimmed`.
std::optional<Fence> fence_run(std::string_view trimmed) {
  if (trimmed.empty() || (trimmed[0] != '`' && trimmed[0] != '~')) return std::nullopt;
  std::size_t run = 0;
  while (run < trimmed.size() && trimmed[run] == trimmed[0]) ++run;
  if (run < 3) return std::nullopt;
  return Fence{trimmed[0], run};
}

bool closes_fence(std::string_view trimmed, const Fence& fence) {
  std::size_t run = 0;
  while (run < trimmed.size() && trimmed[run] == fence.character) ++run;
  return run >= fence.length && is_all_white_space(trimmed.substr(run));
}

bool is_user_line(std::string_view line) { return line.starts_with("[user+] ") || line.starts_with("[user~] "); }

bool is_recovery_heading(std::string_view item) {
  auto t = trim_start_white_space(item);
  if (t.starts_with("<!-- patch:") || t.starts_with("<!-- /patch:") || t == "## User" || t == "## Assistant")
    return true;
  std::size_t hashes = 0;
  while (hashes < t.size() && t[hashes] == '#') ++hashes;
  return hashes >= 3 && hashes <= 5 && t.substr(hashes).starts_with(" Re:");
}

bool is_boundary_item(std::string_view item) {
  return is_boundary_marker_text(item) || is_head_marked_heading(item) || item == "(HEAD)";
}

std::optional<PromptChangeKind> classify_block(const std::vector<std::string_view>& lines,
                                               const std::vector<std::string_view>& items, bool following_text,
                                               bool tail_prose) {
  auto all = [&](auto pred) {
    for (auto item : items)
      if (!pred(item)) return false;
    return true;
  };
  auto any = [&](auto pred) {
    for (auto item : items)
      if (pred(item)) return true;
    return false;
  };
  if (all(is_boundary_item)) return PromptChangeKind::BoundaryArtifact;
  if (is_recovery_heading(items.front())) return PromptChangeKind::RecoveryArtifact;
  if (is_diagnostic_line(items.front()) || is_compaction_notice(items.front())) return PromptChangeKind::RecoveryArtifact;
  if (any(is_diagnostic_line)) return PromptChangeKind::RecoveryArtifact;
  if (all(is_compaction_notice)) return PromptChangeKind::RecoveryArtifact;
  for (auto line : lines)
    if (pl::prompt_line_is_request(line)) return PromptChangeKind::PromptTarget;
  if (tail_prose) {
    if (all([](std::string_view item) { return pl::prompt_line_is_response_prose(item); })) return std::nullopt;
    return PromptChangeKind::PromptTarget;
  }
  if (following_text) return PromptChangeKind::ContentEdit;
  return std::nullopt;
}

}  // namespace

std::string_view prompt_change_kind_name(PromptChangeKind kind) {
  switch (kind) {
    case PromptChangeKind::PromptTarget: return "prompt_target";
    case PromptChangeKind::ContentEdit: return "content_edit";
    case PromptChangeKind::RecoveryArtifact: return "recovery_artifact";
    case PromptChangeKind::BoundaryArtifact: return "boundary_artifact";
  }
  return "prompt_target";
}

std::vector<ClassifiedBlock> classify_added_blocks(std::string_view annotated, bool tail_prose_rule) {
  auto lines = diff_text_lines(annotated);
  std::vector<ClassifiedBlock> out;
  std::size_t i = 0;
  while (true) {
    while (i < lines.size() && !is_user_line(lines[i])) ++i;
    if (i == lines.size()) break;
    std::vector<std::string_view> block{lines[i].substr(8)};
    std::optional<Fence> fence = fence_run(trim_white_space(block.front()));
    ++i;
    while (i < lines.size() && is_user_line(lines[i])) {
      auto content = lines[i].substr(8);
      auto trimmed = trim_white_space(content);
      if (!fence && trim_white_space(block.back()).empty() && !trimmed.empty() && !trimmed.starts_with("```") &&
          !trimmed.starts_with("~~~")) {
        break;
      }
      block.push_back(content);
      if (fence) {
        if (closes_fence(trimmed, *fence)) fence.reset();
      } else {
        fence = fence_run(trimmed);
      }
      ++i;
    }
    while (!block.empty() && trim_white_space(block.front()).empty()) block.erase(block.begin());
    while (!block.empty() && trim_white_space(block.back()).empty()) block.pop_back();
    if (block.empty()) continue;

    std::string text;
    std::vector<std::string_view> items;
    for (std::size_t k = 0; k < block.size(); ++k) {
      if (k > 0) text.push_back('\n');
      text.append(block[k]);
      if (auto item = trim_white_space(block[k]); !item.empty()) items.push_back(item);
    }

    bool following_text = false;
    bool at_exchange_end = false;
    bool first_agent_seen = false;
    for (auto k = i; k < lines.size(); ++k) {
      if (!lines[k].starts_with("[agent] ")) continue;
      auto content = lines[k].substr(8);
      if (!first_agent_seen) {
        first_agent_seen = true;
        at_exchange_end = trim_white_space(content) == "<!-- /agent:exchange -->";
      }
      auto t = trim_start_white_space(content);
      if (!t.empty() && !t.starts_with("<!--") && !t.starts_with('#')) following_text = true;
    }
    if (auto kind = classify_block(block, items, following_text, tail_prose_rule && at_exchange_end)) {
      out.push_back({std::move(text), *kind});
    }
  }
  return out;
}

bool is_compaction_notice(std::string_view line) {
  auto t = trim_white_space(line);
  if (t.starts_with(pl::kPromptGlyph)) t = trim_start_white_space(t.substr(pl::kPromptGlyph.size()));
  if (t == "Compacted content:" || t == "### Session Summary") return true;
  if (t.starts_with("*Compacted. Content archived to `")) return true;
  if (t.starts_with("- Archived ") && t.find("response topic(s):") != std::string_view::npos) return true;
  return t.starts_with("- Prior summary/context:") || t.starts_with("- Trailing prompt/context:");
}

bool is_diagnostic_line(std::string_view line) {
  if (line == kDiagnosticSentence) return true;
  return line.starts_with("ipc_proof_insufficient") && line.find("invariant=") != std::string_view::npos &&
         line.find("recovery=") != std::string_view::npos;
}

bool detect_diagnostic_content(std::string_view text) {
  for (auto line : diff_text_lines(text))
    if (is_diagnostic_line(trim_white_space(line))) return true;
  return false;
}

std::vector<ChangedText> classify_changed_line(std::string_view diff_text) {
  std::vector<ChangedText> out;
  std::optional<std::string> block;
  auto flush = [&] {
    if (!block) return;
    bool diagnostic = detect_diagnostic_content(*block);
    out.push_back({std::move(*block), diagnostic});
    block.reset();
  };
  for (auto line : diff_text_lines(diff_text)) {
    if (line.starts_with('+') && !line.starts_with("+++")) {
      if (block) {
        block->push_back('\n');
      } else {
        block.emplace();
      }
      block->append(line.substr(1));
    } else {
      flush();
    }
  }
  flush();
  return out;
}

}  // namespace tavrin::diff
