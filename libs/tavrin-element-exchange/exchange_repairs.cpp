#include "tavrin-element-exchange/exchange_repairs.hpp"

#include <map>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-element-exchange/prompt_markers.hpp"
#include "tavrin-element/exchange_lines.hpp"
#include "tavrin-element/splice.hpp"
#include "tavrin-markdown-ast/white_space.hpp"
#include "tavrin-prompt-lines/prompt_lines.hpp"

namespace tavrin::element_exchange {

namespace ws = tavrin::markdown_ast;
namespace pl = tavrin::prompt_lines;
using element::ExchangeLine;
using element::kGlyphPrefix;
using element::kPromptGlyph;

namespace {

std::string join_surviving(const std::vector<ExchangeLine>& lines) {
  std::string out;
  for (const auto& l : lines) {
    if (!l.removed) out.append(l.raw);
  }
  return out;
}

// The content lines of an exchange content: trimmed, blank and comment lines
// dropped, leading prompt glyphs removed.
std::vector<std::string> exchange_content_lines(std::string_view content) {
  std::vector<std::string> out;
  for (auto line : split_lines(content)) {
    auto t = ws::trim_white_space(line);
    if (t.empty() || (t.size() > 3 && t.starts_with("<!--"))) continue;
    while (t.starts_with(kPromptGlyph)) t.remove_prefix(kPromptGlyph.size());
    out.emplace_back(ws::trim_white_space(t));
  }
  return out;
}

}  // namespace

std::optional<std::string> repair_live_prompt_prefix_variant(std::string_view document) {
  auto exchange = element::find_exchange_component(document);
  if (!exchange) return std::nullopt;
  auto lines = element::classify_exchange_lines(exchange->content(document));
  bool changed = false;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    auto& a = lines[i];
    auto& b = lines[i + 1];
    if (a.removed || b.removed || !a.prompt || !b.prompt) continue;
    if (*a.prompt == *b.prompt && a.has_glyph != b.has_glyph) {
      (a.has_glyph ? b : a).removed = true;
      changed = true;
    }
  }
  if (!changed) return std::nullopt;
  return element::replace_byte_range(exchange->open_end, exchange->close_start, document, join_surviving(lines));
}

std::optional<std::string> strip_response_body_prompt_prefixes(std::string_view document) {
  auto exchange = element::find_exchange_component(document);
  if (!exchange) return std::nullopt;
  auto content = exchange->content(document);
  std::vector<std::string> out;
  bool in_response = false;
  bool content_seen = false;
  bool changed = false;
  for (auto line : split_lines(content)) {
    auto st = ws::trim_start_white_space(line);
    if (st.starts_with("### Re:")) {
      in_response = true;
      content_seen = false;
      out.emplace_back(line);
      continue;
    }
    if (st.starts_with("###") || st.starts_with("## ") || st.starts_with("# ") || st.starts_with("<!-- agent:") ||
        st.starts_with("<!-- /agent:")) {
      in_response = false;
      content_seen = false;
      out.emplace_back(line);
      continue;
    }
    if (!in_response || ws::trim_white_space(line).empty()) {
      out.emplace_back(line);
      continue;
    }
    if (!content_seen && pl::prompt_line_is_user_prompt(st, false)) {
      in_response = false;
      content_seen = false;
      out.emplace_back(line);
      continue;
    }
    if (line.size() >= 4 && line.starts_with(kGlyphPrefix) &&
        (!content_seen ||
         pl::prompt_line_is_response_prose(ws::trim_start_white_space(line.substr(kGlyphPrefix.size()))))) {
      out.emplace_back(line.substr(kGlyphPrefix.size()));
      changed = true;
    } else if (st == kPromptGlyph && !content_seen) {
      out.emplace_back();
      changed = true;
    } else {
      out.emplace_back(line);
      content_seen = true;
    }
  }
  if (!changed) return std::nullopt;
  std::string joined;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i > 0) joined.push_back('\n');
    joined.append(out[i]);
  }
  if (!content.empty() && content.ends_with('\n') && !joined.ends_with('\n')) joined.push_back('\n');
  return element::replace_byte_range(exchange->open_end, exchange->close_start, document, joined);
}

bool exchange_contains_line_run(std::string_view document, const std::vector<std::string>& lines) {
  if (lines.empty()) return false;
  auto content = element::exchange_content(document);
  if (!content) return false;
  auto have = exchange_content_lines(*content);
  if (have.size() < lines.size()) return false;
  for (std::size_t s = 0; s + lines.size() <= have.size(); ++s) {
    bool all = true;
    for (std::size_t i = 0; i < lines.size() && all; ++i) all = have[s + i] == lines[i];
    if (all) return true;
  }
  return false;
}

std::optional<std::string> repair_ipc_prompt_duplicate(std::string_view reference, std::string_view candidate) {
  auto ref_exchange = element::find_exchange_component(reference);
  if (!ref_exchange) return std::nullopt;
  auto cand_exchange = element::find_exchange_component(candidate);
  if (!cand_exchange) return std::nullopt;
  element::PromptCounts counts;
  for (const auto& line : element::classify_exchange_lines(ref_exchange->content(reference))) {
    if (line.prompt) ++counts[*line.prompt];
  }
  if (counts.empty()) return std::nullopt;
  auto records = element::classify_exchange_lines(cand_exchange->content(candidate), &counts);
  std::map<std::string, std::vector<std::size_t>> positions;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].prompt) positions[*records[i].prompt].push_back(i);
  }
  bool changed = false;
  for (const auto& [key, where] : positions) {
    auto it = counts.find(key);
    std::size_t r = it == counts.end() ? 0 : it->second;
    if (r == 0 || r >= where.size()) continue;
    std::size_t surplus = where.size() - r;
    bool any_glyph = false;
    for (auto i : where) any_glyph = any_glyph || records[i].has_glyph;
    if (any_glyph) {
      for (auto i : where) {
        if (surplus == 0) break;
        if (!records[i].has_glyph) {
          records[i].removed = true;
          --surplus;
        }
      }
    }
    for (auto i = where.rbegin(); i != where.rend() && surplus > 0; ++i) {
      if (!records[*i].removed) {
        records[*i].removed = true;
        --surplus;
      }
    }
    changed = true;
  }
  if (!changed) return std::nullopt;
  return element::replace_byte_range(cand_exchange->open_end, cand_exchange->close_start, candidate,
                                     join_surviving(records));
}

bool is_truncated_prompt_variant(std::string_view a, std::string_view b) {
  a = ws::trim_white_space(a);
  b = ws::trim_white_space(b);
  if (a.size() < 16 || b.size() < a.size() + 3 || !b.starts_with(a)) return false;
  if ((static_cast<unsigned char>(b[a.size()]) & 0xC0) == 0x80) return false;
  static constexpr std::string_view kFinished = "!).:;?]";
  return kFinished.find(a.back()) == std::string_view::npos;
}

std::optional<std::string> repair_prompt_prefix_variant_at_boundary(std::string_view document) {
  auto exchange = element::find_exchange_component(document);
  if (!exchange) return std::nullopt;
  auto content = exchange->content(document);
  auto d = last_boundary_line_end(content);
  if (!d) return std::nullopt;
  auto tail = content.substr(*d);
  if (ws::trim_white_space(tail).empty()) return std::nullopt;

  struct Record {
    std::string_view line;
    std::optional<std::string> key;
    bool removed = false;
  };
  std::vector<Record> records;
  bool in_fence = false;
  std::size_t start = 0;
  while (start < tail.size()) {
    auto nl = tail.find('\n', start);
    std::size_t end = nl == std::string_view::npos ? tail.size() : nl + 1;
    auto line = tail.substr(start, end - start);
    auto bare = line.ends_with('\n') ? line.substr(0, line.size() - 1) : line;
    auto t = ws::trim_white_space(bare);
    bool fence = element::is_fence_line(t);
    Record record{line, std::nullopt, false};
    if (!fence && !in_fence) record.key = element::normalize_prompt_line(bare);
    records.push_back(std::move(record));
    if (fence) in_fence = !in_fence;
    start = end;
  }
  bool changed = false;
  for (std::size_t i = 0; i + 1 < records.size(); ++i) {
    auto& a = records[i];
    auto& b = records[i + 1];
    if (a.removed || b.removed || !a.key || !b.key) continue;
    bool ga = ws::trim_start_white_space(a.line).starts_with(kGlyphPrefix);
    bool gb = ws::trim_start_white_space(b.line).starts_with(kGlyphPrefix);
    if (*a.key == *b.key) {
      if (ga != gb) {
        (ga ? b : a).removed = true;
        changed = true;
      }
    } else if (is_truncated_prompt_variant(*a.key, *b.key)) {
      a.removed = true;
      changed = true;
    } else if (is_truncated_prompt_variant(*b.key, *a.key)) {
      b.removed = true;
      changed = true;
    }
  }
  if (!changed) return std::nullopt;
  std::string new_content(content.substr(0, *d));
  for (const auto& r : records) {
    if (!r.removed) new_content.append(r.line);
  }
  return element::replace_byte_range(exchange->open_end, exchange->close_start, document, new_content);
}

}  // namespace tavrin::element_exchange
