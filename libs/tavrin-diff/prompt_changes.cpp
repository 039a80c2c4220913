#include "tavrin-diff/prompt_changes.hpp"

#include <fmt/format.h>

#include "tavrin-base/white_space.hpp"
#include "tavrin-diff/authorship.hpp"
#include "tavrin-prompt-lines/prompt_lines.hpp"

namespace tavrin::diff {

namespace pl = tavrin::prompt_lines;

namespace {

constexpr std::string_view kHeader =
    "User-authored prompt-bearing changes (oldest first):\n"
    "Do not stop at the newest question. The turn is incomplete until each `prompt_target` item below is answered "
    "or explicitly grouped into one response.\n"
    "Treat `content_edit` items as user corrections to incorporate, and treat `recovery_artifact` / "
    "`boundary_artifact` items as document-state signals to normalize rather than ordinary conversation.\n\n";

struct Fence {
  char character = '`';
  std::size_t length = 0;
};

std::optional<Fence> fence_run(std::string_view text) {
  if (text.empty() || (text[0] != '`' && text[0] != '~')) return std::nullopt;
  std::size_t run = 0;
  while (run < text.size() && text[run] == text[0]) ++run;
  if (run < 3) return std::nullopt;
  return Fence{text[0], run};
}

bool closes_fence(std::string_view text, const Fence& fence) {
  std::size_t run = 0;
  while (run < text.size() && text[run] == fence.character) ++run;
  return run >= fence.length && is_all_white_space(text.substr(run));
}

// The requests of the raw diff's added lines, as blocks of text.
std::vector<std::string> added_request_blocks(std::string_view diff_text) {
  std::vector<std::string> found;
  std::vector<std::string_view> block;
  bool open = false;
  std::optional<Fence> fence;
  auto flush = [&] {
    std::size_t first = 0;
    std::size_t last = block.size();
    while (first < last && trim_white_space(block[first]).empty()) ++first;
    while (last > first && trim_white_space(block[last - 1]).empty()) --last;
    if (first < last) {
      std::string text;
      for (auto k = first; k < last; ++k) {
        if (k > first) text.push_back('\n');
        text.append(block[k]);
      }
      found.push_back(std::move(text));
    }
    block.clear();
    open = false;
    fence.reset();
  };
  auto has_text = [&] {
    for (auto line : block)
      if (!trim_white_space(line).empty()) return true;
    return false;
  };
  for (auto line : diff_text_lines(diff_text)) {
    bool header = line.starts_with("--- ") || line.starts_with("+++ ") || line.starts_with("@@ ");
    if (header || line.empty() || !line.starts_with('+')) {
      if (!(open && fence)) flush();
      continue;
    }
    auto content = line.substr(1);
    auto trimmed = trim_white_space(content);
    bool handle_as_new = !open;
    if (open && fence) {
      block.push_back(content);
      if (closes_fence(trim_start_white_space(content), *fence)) fence.reset();
      continue;
    }
    if (open) {
      bool breaks = (trim_white_space(block.back()).empty() && !trimmed.empty()) ||
                    (trimmed.size() >= 3 && trimmed.starts_with(pl::kPromptGlyph));
      if (breaks && has_text()) {
        flush();
        handle_as_new = true;
      } else {
        block.push_back(content);
        if (auto run = fence_run(trim_start_white_space(content))) fence = run;
        continue;
      }
    }
    if (handle_as_new) {
      if (trimmed.empty() || trimmed.starts_with("<!--") || trimmed.starts_with("```") ||
          trimmed.starts_with("~~~") || trimmed.starts_with("## Re:") || trimmed.starts_with("### Re:") ||
          trimmed.starts_with("#### Re:") || !pl::prompt_line_is_request(content)) {
        continue;
      }
      open = true;
      block.push_back(content);
      if (auto run = fence_run(trim_start_white_space(content))) fence = run;
    }
  }
  flush();
  return found;
}

std::string_view first_non_blank_line(std::string_view text) {
  for (auto line : diff_text_lines(text))
    if (!trim_white_space(line).empty()) return trim_white_space(line);
  return trim_white_space(text);
}

}  // namespace

bool is_exchange_heading_line(std::string_view line) {
  if (line == "## Assistant") return true;
  std::size_t hashes = 0;
  while (hashes < line.size() && line[hashes] == '#') ++hashes;
  return hashes >= 3 && hashes <= 6 && line.substr(hashes).starts_with(" Re:");
}

std::vector<PromptChange> collect_change_blocks(std::string_view diff_text) {
  std::vector<PromptChange> records;
  if (auto annotated = annotate_diff_authorship(diff_text)) records = classify_added_blocks(*annotated, true);
  for (auto& block : added_request_blocks(diff_text)) {
    bool drop = false;
    for (std::size_t k = 0; k < records.size() && !drop; ++k) {
      const auto& r = records[k];
      if (r.text == block) {
        drop = true;
      } else if (r.kind != PromptChangeKind::PromptTarget) {
        drop = r.text.find(block) != std::string::npos;
      } else {
        bool contains = r.text.find(block) != std::string::npos || block.find(r.text) != std::string::npos;
        drop = contains && request_is_answered(r.text);
      }
    }
    if (!drop) records.push_back({std::move(block), PromptChangeKind::PromptTarget});
  }
  return records;
}

std::vector<PromptChange> collect_prompt_bearing_changes(std::string_view diff_text) {
  auto blocks = collect_change_blocks(diff_text);
  std::vector<PromptChange> kept;
  bool answered_seen = false;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto& change = blocks[i];
    switch (change.kind) {
      case PromptChangeKind::RecoveryArtifact:
      case PromptChangeKind::BoundaryArtifact: kept.push_back(change); break;
      case PromptChangeKind::ContentEdit:
        if (!answered_seen) kept.push_back(change);
        break;
      case PromptChangeKind::PromptTarget:
        if (answered_seen && !pl::prompt_line_has_prompt_signal(first_non_blank_line(change.text))) break;
        if (request_is_answered(change.text) || followed_by_heading_artifact(blocks, i)) {
          answered_seen = true;
          break;
        }
        kept.push_back(change);
        break;
    }
  }
  return kept;
}

std::optional<std::string> render_prompt_bearing_changes(std::string_view diff_text) {
  auto changes = collect_prompt_bearing_changes(diff_text);
  if (changes.empty()) return std::nullopt;
  std::string out(kHeader);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    out += fmt::format("<change index=\"{}\" kind=\"{}\">\n{}\n</change>\n\n", i + 1,
                       prompt_change_kind_name(changes[i].kind), changes[i].text);
  }
  return out;
}

bool request_is_answered(std::string_view text) {
  bool asked = false;
  bool answered = false;
  std::optional<Fence> fence;
  for (auto raw : diff_text_lines(text)) {
    auto line = trim_white_space(raw);
    if (fence) {
      if (closes_fence(line, *fence)) fence.reset();
      continue;
    }
    if (auto run = fence_run(line)) {
      fence = run;
      continue;
    }
    if (line.empty() || line.starts_with("<!--")) continue;
    if (is_exchange_heading_line(line)) {
      if (asked) answered = true;
    } else if (pl::prompt_line_is_request(line)) {
      asked = true;
      if (answered && pl::prompt_line_has_prompt_signal(line)) return false;
    } else if (asked) {
      if (pl::prompt_line_is_response_prose(line)) answered = true;
    } else if (pl::prompt_text_is_polite_request(line)) {
      asked = true;
    }
  }
  return asked && answered;
}

bool followed_by_heading_artifact(const std::vector<PromptChange>& changes, std::size_t position) {
  if (position >= changes.size() || changes[position].kind != PromptChangeKind::PromptTarget) return false;
  for (auto k = position + 1; k < changes.size(); ++k) {
    auto kind = changes[k].kind;
    if (kind != PromptChangeKind::RecoveryArtifact && kind != PromptChangeKind::BoundaryArtifact) break;
    if (is_exchange_heading_line(first_non_blank_line(changes[k].text))) return true;
  }
  return false;
}

}  // namespace tavrin::diff
