#include "tavrin-element-exchange/prompt_order.hpp"

#include "tavrin-base/text_lines.hpp"

#include <set>

#include "tavrin-element-boundary/boundary.hpp"
#include "tavrin-element-exchange/exchange_repairs.hpp"
#include "tavrin-element-exchange/prompt_markers.hpp"
#include "tavrin-element/exchange_lines.hpp"
#include "tavrin-element/splice.hpp"
#include "tavrin-markdown-ast/exchange_tree.hpp"
#include "tavrin-markdown-ast/white_space.hpp"
#include "tavrin-prompt-lines/prompt_lines.hpp"

namespace tavrin::element_exchange {

namespace ws = tavrin::markdown_ast;
namespace pl = tavrin::prompt_lines;
using element::kPromptGlyph;

namespace {

std::string_view line_text(std::string_view raw) { return raw.ends_with('\n') ? raw.substr(0, raw.size() - 1) : raw; }

std::string normalize_response_line(std::string_view line) {
  auto t = ws::trim_white_space(line);
  while (t.starts_with(kPromptGlyph)) t.remove_prefix(kPromptGlyph.size());
  t = ws::trim_white_space(t);
  if (t.ends_with(" (HEAD)")) t.remove_suffix(7);
  return std::string(t);
}

// The normalised lines of the response nodes of the response text.
std::set<std::string, std::less<>> response_line_set(std::optional<std::string_view> response) {
  std::set<std::string, std::less<>> out;
  if (!response) return out;
  auto body = *response;
  while (!body.empty() && (body.front() == '\r' || body.front() == '\n')) body.remove_prefix(1);
  while (!body.empty() && (body.back() == '\r' || body.back() == '\n')) body.remove_suffix(1);
  std::string text(ws::trim_end_white_space(body));
  if (text.empty()) return out;
  text.push_back('\n');
  for (const auto& node : ws::salient_response_block(text)) {
    if (node.kind != ws::ExchangeNodeKind::Response) continue;
    for (const auto& line : node.lines) {
      auto n = normalize_response_line(line);
      if (n.empty() || n.starts_with("<!--") || n == "Done.") continue;
      out.insert(std::move(n));
    }
  }
  return out;
}

bool set_contains(const std::set<std::string, std::less<>>& set, std::string_view line) {
  return !set.empty() && set.contains(normalize_response_line(line));
}

bool is_boundary(std::string_view trimmed) {
  return trimmed.size() >= 20 && trimmed.starts_with("<!-- agent:boundary:");
}

}  // namespace

std::vector<std::string> block_prompt_keys(const std::vector<std::string_view>& lines) {
  std::vector<std::string> keys;
  for (auto line : lines) {
    auto t = ws::trim_white_space(line);
    if (t.empty() || t.starts_with("<!--")) continue;
    while (t.starts_with(kPromptGlyph)) t.remove_prefix(kPromptGlyph.size());
    keys.emplace_back(ws::trim_white_space(t));
  }
  return keys;
}

bool prompt_keys_run_in_exchange(std::string_view document, const std::vector<std::string>& keys) {
  if (keys.empty()) return false;
  auto content = element::exchange_content(document);
  if (!content) return false;
  std::vector<std::string_view> lines;
  for (auto raw : split_lines_keeping_ends(*content)) lines.push_back(line_text(raw));
  auto have = block_prompt_keys(lines);
  for (std::size_t s = 0; s + keys.size() <= have.size(); ++s) {
    bool all = true;
    for (std::size_t i = 0; i < keys.size() && all; ++i) all = have[s + i] == keys[i];
    if (all) return true;
  }
  return false;
}

std::optional<MisorderedBlock> find_misordered_prompt_block(std::string_view content,
                                                            std::optional<std::string_view> response,
                                                            const PromptOrderEvidence& evidence) {
  auto raws = split_lines_keeping_ends(content);
  std::vector<std::string_view> lines;
  for (auto raw : raws) lines.push_back(line_text(raw));
  auto set = response_line_set(response);
  if (set.empty()) return std::nullopt;
  std::optional<std::size_t> heading;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto t = ws::trim_white_space(lines[i]);
    if (element::is_response_heading_line(t) && set_contains(set, lines[i])) heading = i;
  }
  if (!heading) return std::nullopt;
  bool boundary_seen = false;
  for (std::size_t g = *heading + 1; g < lines.size(); ++g) {
    auto t = ws::trim_white_space(lines[g]);
    if (t.empty()) continue;
    if (is_boundary(t)) {
      boundary_seen = true;
      continue;
    }
    if (t.starts_with("<!--")) continue;
    if (element::is_response_heading_line(t)) return std::nullopt;
    bool in_set = set_contains(set, lines[g]);
    std::size_t end = lines.size();
    for (std::size_t k = g + 1; k < lines.size(); ++k) {
      if (element::is_response_heading_line(ws::trim_white_space(lines[k]))) {
        end = k;
        break;
      }
    }
    bool qualifies = false;
    if (evidence.is_pair()) {
      auto keys = block_prompt_keys({lines.begin() + static_cast<std::ptrdiff_t>(g),
                                     lines.begin() + static_cast<std::ptrdiff_t>(end)});
      qualifies = !keys.empty() && prompt_keys_run_in_exchange(*evidence.later, keys) &&
                  prompt_keys_run_in_exchange(*evidence.earlier, {keys.front()});
    } else {
      qualifies = boundary_seen;
    }
    if (qualifies && pl::prompt_line_is_user_prompt(t, in_set)) return MisorderedBlock{*heading, g, end};
  }
  return std::nullopt;
}

Result<std::optional<std::string>> repair_response_prompt_order(std::string_view document,
                                                                 std::optional<std::string_view> response,
                                                                 const PromptOrderEvidence& evidence) {
  auto parsed = element::parse_components(document);
  if (!parsed) return std::unexpected(parsed.error().to_error());
  const auto* exchange = element::find_component(*parsed, "exchange");
  if (exchange == nullptr) return std::optional<std::string>();
  auto content = exchange->content(document);
  auto block = find_misordered_prompt_block(content, response, evidence);
  if (!block) return std::optional<std::string>();
  auto raws = split_lines_keeping_ends(content);
  std::vector<std::string_view> block_lines;
  for (std::size_t i = block->start; i < block->end; ++i) block_lines.push_back(line_text(raws[i]));
  auto keys = block_prompt_keys(block_lines);
  if (evidence.later && !prompt_keys_run_in_exchange(*evidence.later, keys)) return std::optional<std::string>();

  auto id = element_boundary::find_boundary_id_in_range(document, exchange->open_end, exchange->close_start);
  auto marker = format_boundary_marker(id ? *id : element_boundary::new_boundary_hex_id());
  auto part = [&](std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
      if (!is_boundary(ws::trim_white_space(line_text(raws[i])))) out.append(raws[i]);
    }
    return out;
  };
  std::string text = part(0, block->heading);
  auto response_part = part(block->heading, block->start);
  auto prompts = part(block->start, block->end);
  auto rest = part(block->end, raws.size());
  if (!text.empty() && !text.ends_with('\n') && !prompts.empty()) text.push_back('\n');
  text += prompts;
  if (!text.empty() && !text.ends_with('\n') && !response_part.empty()) text.push_back('\n');
  text += response_part;
  if (text.empty() || !text.ends_with('\n')) text.push_back('\n');
  text += marker;
  text.push_back('\n');
  text += rest;
  auto result = element::replace_byte_range(exchange->open_end, exchange->close_start, document, text);
  if (result == document) return std::optional<std::string>();
  return std::optional<std::string>(std::move(result));
}

bool response_precedes_prompt(std::string_view document, std::optional<std::string_view> response,
                              const PromptOrderEvidence& context) {
  auto content = element::exchange_content(document);
  if (!content) return false;
  auto block = find_misordered_prompt_block(*content, response, context);
  if (!block) return false;
  if (!context.later) return true;
  auto raws = split_lines_keeping_ends(*content);
  std::vector<std::string> lines;
  for (std::size_t i = block->start; i < block->end && i < raws.size(); ++i) {
    auto t = ws::trim_white_space(line_text(raws[i]));
    if (t.empty() || (t.size() > 3 && t.starts_with("<!--"))) continue;
    while (t.starts_with(kPromptGlyph)) t.remove_prefix(kPromptGlyph.size());
    lines.emplace_back(ws::trim_white_space(t));
  }
  return exchange_contains_line_run(*context.later, lines);
}

}  // namespace tavrin::element_exchange
