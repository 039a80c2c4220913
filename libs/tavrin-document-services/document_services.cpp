#include "tavrin-document-services/document_services.hpp"

#include <utility>

#include "tavrin-element-backlog/item_tokens.hpp"
#include "tavrin-element-backlog/tracked_list.hpp"
#include "tavrin-element-backlog/tracked_views.hpp"
#include "tavrin-element-boundary/boundary.hpp"
#include "tavrin-element/component.hpp"
#include "tavrin-element/summaries.hpp"
#include "tavrin-markdown-ast/node_patch.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"
#include "tavrin-prompt-lines/prompt_lines.hpp"
#include "tavrin-queue/queue_key_lines.hpp"

namespace tavrin::document {

Result<std::vector<ComponentSpan>> parse_document_components(std::string_view text) {
  auto parsed = element::parse_components(text);
  if (!parsed) return std::unexpected(parsed.error().to_error());
  std::vector<ComponentSpan> spans;
  spans.reserve(parsed->size());
  for (auto& c : *parsed) spans.push_back({std::move(c.name), c.open_start, c.open_end, c.close_start, c.close_end});
  return spans;
}

Result<std::string> document_body_of(std::string_view text) {
  auto parsed = frontmatter::parse_document_frontmatter(text);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  return std::string(parsed->body);
}

DocumentServices default_document_services() {
  return {parse_document_components, [](std::string_view text) { return frontmatter::strip_pipeline_entry(text); }};
}

PromptLineServices default_prompt_line_services() {
  return {
      [](std::string_view line, bool in_prompt_block) {
        return prompt_lines::prompt_line_is_user_prompt(line, in_prompt_block);
      },
      [](std::string_view line) { return prompt_lines::strip_prompt_line_marker(line); },
      document_body_of,
  };
}

namespace {

TrackedItemState view_state(backlog::ItemState state) {
  switch (state) {
    case backlog::ItemState::Open: return TrackedItemState::Open;
    case backlog::ItemState::Gated: return TrackedItemState::Gated;
    case backlog::ItemState::Done: return TrackedItemState::Done;
  }
  return TrackedItemState::Open;
}

markdown_ast::NodeOp node_op(NodePatchOp op) {
  switch (op) {
    case NodePatchOp::Insert: return markdown_ast::NodeOp::Insert;
    case NodePatchOp::Remove: return markdown_ast::NodeOp::Remove;
    case NodePatchOp::Replace: return markdown_ast::NodeOp::Replace;
    case NodePatchOp::Move: return markdown_ast::NodeOp::Move;
    case NodePatchOp::Strike: return markdown_ast::NodeOp::Strike;
    case NodePatchOp::Unstrike: return markdown_ast::NodeOp::Unstrike;
  }
  return markdown_ast::NodeOp::Insert;
}

}  // namespace

TrackedListServices default_tracked_list_services() {
  return {
      [](std::string_view content) {
        std::vector<TrackedItemView> views;
        for (auto& item : backlog::tracked_items_with_text(content).items)
          views.push_back({std::move(item.id), view_state(item.state)});
        return views;
      },
      [](std::string_view id) { return backlog::normalize_item_id(id); },
  };
}

InProgressRetargeter default_in_progress_retargeter() {
  return [](std::string_view body, const std::set<std::string>& ids) {
    auto synced = backlog::sync_in_progress_markers(body, std::vector<std::string>(ids.begin(), ids.end()));
    return std::pair<std::string, bool>(std::move(synced.text), synced.changed);
  };
}

AfterTokenParser default_after_token_parser() {
  return [](std::string_view item_text) { return backlog::parse_after_token(item_text); };
}

NodePatchApplier default_node_patch_applier() {
  return [](std::string_view text, const std::vector<NodePatch>& patches) -> Result<std::string> {
    std::vector<markdown_ast::NodePatch> converted;
    converted.reserve(patches.size());
    for (const auto& patch : patches) {
      markdown_ast::NodePatch out;
      out.component = patch.component;
      out.node_key = patch.node_key;
      out.order = patch.order;
      out.content = patch.content;
      out.before = patch.before;
      out.after = patch.after;
      out.op = node_op(patch.op);
      converted.push_back(std::move(out));
    }
    auto applied = markdown_ast::apply_node_patches(text, converted);
    if (!applied) return fail(applied.error().to_error());
    return std::move(*applied);
  };
}

ExchangeSummaryServices default_exchange_summary_services() {
  return {
      [](std::string_view exchange_content) {
        auto split = element_boundary::split_exchange_sections(exchange_content);
        return ExchangeSections{std::move(split.head), std::move(split.responses), std::move(split.tail)};
      },
      [](const std::vector<std::string>& sections) {
        std::vector<std::string> titles;
        for (const auto& section : sections)
          if (auto title = element::response_heading_summary(section)) titles.push_back(std::move(*title));
        return titles;
      },
      [](std::string_view text) { return element::shorten_to_120_chars(text); },
      [](std::string_view text) { return element::collapse_white_space(text); },
  };
}

QueueKeyLineFilter default_queue_key_line_filter() {
  return [](std::string_view text) { return queue::drop_queue_key_lines(text); };
}

}  // namespace tavrin::document
