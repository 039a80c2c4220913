#include "tavrin-element-exchange/prompt_glyphs.hpp"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-diff/change_blocks.hpp"
#include "tavrin-diff/line_diff.hpp"
#include "tavrin-diff/prompt_text_lines.hpp"
#include "tavrin-diff/unified_diff.hpp"
#include "tavrin-element-exchange/prompt_markers.hpp"
#include "tavrin-element/exchange_compare.hpp"
#include "tavrin-element/exchange_lines.hpp"
#include "tavrin-element/splice.hpp"
#include "tavrin-markdown-ast/white_space.hpp"
#include "tavrin-prompt-lines/prompt_lines.hpp"

namespace tavrin::element_exchange {

namespace ws = tavrin::markdown_ast;
namespace pl = tavrin::prompt_lines;
using element::kPromptGlyph;
using LineSet = std::unordered_set<std::string>;

namespace {

bool begins_with_glyph(std::string_view trimmed) { return trimmed.size() >= 3 && trimmed.starts_with(kPromptGlyph); }
bool begins_comment(std::string_view trimmed) { return trimmed.size() > 3 && trimmed.starts_with("<!--"); }
bool actionable(std::string_view trimmed) { return pl::prompt_line_is_actionable(trimmed, true); }

// The boundary-free exchange text of a document; empty without an exchange.
std::string exchange_text_of(std::string_view document) {
  auto content = element::exchange_content(document);
  return content ? strip_boundary_lines_keep_end(*content) : std::string();
}

// The prompt lines that the prompt builder reads in the change from the
// snapshot to the base, in first-seen order.
std::vector<std::string> extracted_prompts(const std::string& snapshot_text, const std::string& base_text) {
  std::vector<std::string> out;
  auto diff_text = diff::render_unified_diff(snapshot_text, base_text);
  if (!diff_text) return out;
  for (const auto& block : diff::classify_changed_line(*diff_text)) {
    if (block.diagnostic) continue;
    for (auto& line : diff::extract_prompt_lines_after_heading(block.text)) {
      // A compaction notice is the system's own text even where the prompt
      // builder reads it as prose.
      if (line.has_prompt_glyph || diff::is_compaction_notice(line.text)) continue;
      if (std::find(out.begin(), out.end(), line.text) == out.end()) out.push_back(std::move(line.text));
    }
  }
  return out;
}

// Walks the line diff with a transcript state machine and sorts the
// inserted lines into candidates (new prompts) and response edits.
class TranscriptWalk {
 public:
  void deleted(std::string_view trimmed) {
    bool heading = element::is_markdown_heading(trimmed);
    if (!in_fence_ && !trimmed.empty() && !heading && in_response_ && !trimmed.starts_with("<!--") &&
        !element::fence_opener(trimmed)) {
      response_deleted_ = true;
    }
    carry_ = heading && !in_fence_;
  }

  void kept_or_inserted(const std::string& line, std::string_view trimmed, bool inserted) {
    bool heading = element::is_markdown_heading(trimmed);
    bool heading_replaced = inserted && heading && carry_;
    carry_ = false;

    bool fence_line = false;
    bool text_line = true;
    if (in_fence_) {
      if (closes_code_fence(trimmed, fence_.character, fence_.length)) {
        in_fence_ = false;
        fence_line = true;
      } else {
        text_line = false;
        fence_line = element::fence_opener(trimmed).has_value();
      }
    } else if (auto opener = element::fence_opener(trimmed)) {
      in_fence_ = true;
      fence_ = *opener;
      fence_line = true;
      text_line = false;
    }

    if (text_line && !trimmed.empty()) {
      if (heading) {
        after_new_heading_ = inserted && !heading_replaced;
        response_deleted_ = false;
        if (trimmed.size() >= 7 && trimmed.starts_with("### Re:")) {
          response_test(trimmed);
        } else {
          in_response_ = false;
        }
      } else {
        if (after_new_heading_ && (actionable(trimmed) || begins_with_glyph(trimmed) || begins_comment(trimmed)))
          after_new_heading_ = false;
        if (in_response_) response_test(trimmed);
      }
    }

    if (!inserted) return;
    bool edit_context = (in_response_ && response_deleted_) || after_new_heading_;
    if (!trimmed.empty() && !in_fence_ && !fence_line && !after_new_heading_ && !heading_replaced &&
        !(in_response_ && response_deleted_) && !begins_with_glyph(trimmed) && !begins_comment(trimmed) &&
        !diff::is_compaction_notice(trimmed)) {
      candidates.insert(line);
    } else if (edit_context) {
      response_edits.insert(line);
    }
  }

  LineSet candidates;
  LineSet response_edits;

 private:
  void response_test(std::string_view trimmed) {
    if (actionable(trimmed) || begins_with_glyph(trimmed)) {
      in_response_ = false;
      response_deleted_ = false;
    } else {
      in_response_ = true;
    }
  }

  bool in_fence_ = false;
  element::FenceOpener fence_{'`', 3};
  bool in_response_ = false;
  bool after_new_heading_ = false;
  bool response_deleted_ = false;
  bool carry_ = false;
};

// The head with the candidate lines given the glyph, or none when no line
// changed.
std::optional<std::string> rewrite_head(std::string_view head, const LineSet& candidates) {
  std::string out;
  bool changed = false;
  bool in_fence = false;
  element::FenceOpener fence{'`', 3};
  for (auto piece : split_lines_keeping_ends(head)) {
    auto line = without_line_end(piece);
    auto trimmed = ws::trim_white_space(line);
    bool check = true;
    if (in_fence) {
      if (closes_code_fence(trimmed, fence.character, fence.length)) {
        in_fence = false;
      } else {
        check = false;
      }
    } else if (auto opener = element::fence_opener(trimmed)) {
      in_fence = true;
      fence = *opener;
      check = false;
    }
    std::optional<std::string> form;
    if (check && candidates.contains(std::string(line))) form = active_prompt_line_form(line, false);
    if (form) {
      out.append(*form);
      changed = changed || *form != line;
    } else {
      out.append(line);
    }
    out.push_back('\n');
  }
  if (!changed) return std::nullopt;
  if (!head.ends_with('\n') && !out.empty()) out.pop_back();
  return out;
}

}  // namespace

std::string strip_boundary_lines_keep_end(std::string_view text) {
  auto out = element::strip_boundary_lines(text);
  if (text.ends_with('\n') && !out.empty()) out.push_back('\n');
  return out;
}

std::string restore_prompt_glyphs(std::string_view content, std::string_view base, std::string_view snapshot) {
  auto exchange = element::find_exchange_component(content);
  if (!exchange) return std::string(content);
  auto body = exchange->content(content);
  auto head = element::exchange_text_before_boundary(body);
  auto tail = body.substr(head.size());

  auto snapshot_text = exchange_text_of(snapshot);
  auto base_text = exchange_text_of(base);
  auto extracted = extracted_prompts(snapshot_text, base_text);

  auto old_lines = split_lines_keeping_ends(snapshot_text);
  auto new_lines = split_lines_keeping_ends(base_text);
  TranscriptWalk walk;
  for (const auto& change : diff::diff_line_sequences(old_lines, new_lines)) {
    auto unit = change.op == diff::LineOp::Insert ? new_lines[change.new_index] : old_lines[change.old_index];
    while (unit.ends_with('\n')) unit.remove_suffix(1);
    auto trimmed = ws::trim_white_space(unit);
    if (change.op == diff::LineOp::Delete) {
      walk.deleted(trimmed);
    } else {
      walk.kept_or_inserted(std::string(unit), trimmed, change.op == diff::LineOp::Insert);
    }
  }
  auto candidates = std::move(walk.candidates);
  for (auto& prompt : extracted)
    if (!walk.response_edits.contains(prompt)) candidates.insert(std::move(prompt));
  if (candidates.empty()) return std::string(content);

  auto new_head = rewrite_head(head, candidates);
  if (!new_head) return std::string(content);
  std::string new_body = std::move(*new_head);
  new_body.append(tail);
  return element::replace_byte_range(exchange->open_end, exchange->close_start, content, new_body);
}

}  // namespace tavrin::element_exchange
