#include "tavrin-markdown-ast/exchange_tree.hpp"


#include <optional>

#include "tavrin-base/fatal.hpp"
#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::markdown_ast {

namespace {

constexpr std::string_view kGlyph = "\u276F";

std::string_view strip_trailing_line_breaks(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view test_form(std::string_view line) {
  return trim_white_space(strip_trailing_line_breaks(line));
}

bool cycle_id_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == ':';
}

std::optional<std::string> live_block_cycle(std::string_view t) {
  if (t.size() <= 40 || !t.starts_with(kSalientOpenPrefix) || !t.ends_with(kSalientOpenSuffix))
    return std::nullopt;
  auto id = t.substr(kSalientOpenPrefix.size(),
                     t.size() - kSalientOpenPrefix.size() - kSalientOpenSuffix.size());
  for (char c : id)
    if (!cycle_id_char(c)) return std::nullopt;
  return std::string(id);
}

template <class Lines>
std::string joined_trimmed(const Lines& lines) {
  std::string out;
  bool first = true;
  for (const auto& line : lines) {
    if (!first) out.push_back('\n');
    first = false;
    out.append(trim_white_space(line));
  }
  return std::string(trim_white_space(out));
}

}  // namespace

std::string_view exchange_node_kind_label(ExchangeNodeKind kind) {
  switch (kind) {
    case ExchangeNodeKind::Prompt: return "prompt";
    case ExchangeNodeKind::Salient: return "salient";
    case ExchangeNodeKind::Response: return "response";
  }
  return "prompt";
}

std::string format_salient_response_block(std::string_view cycle, std::string_view response) {
  std::string out;
  out.append(kSalientOpenPrefix).append(cycle).append(kSalientOpenSuffix).push_back('\n');
  out.append(kSalientHeading).append("\n\n");
  out.append(trim_line_breaks(response)).push_back('\n');
  out.append(kSalientClose).push_back('\n');
  return out;
}

std::vector<ExchangeNode> salient_response_block(std::string_view text) {
  std::vector<ExchangeNode> result;
  std::optional<ExchangeNode> current;
  bool closed = false;
  auto push_current = [&] {
    if (current) result.push_back(std::move(*current));
    current.reset();
  };

  std::size_t pos = 0;
  while (pos < text.size()) {
    auto nl = text.find('\n', pos);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    auto line = text.substr(pos, end - pos);
    pos = end;
    auto t = test_form(line);

    if (current && current->kind == ExchangeNodeKind::Salient) {
      if (closed && !t.empty()) {
        push_current();
        closed = false;
      } else {
        current->lines.emplace_back(line);
        if (t == kSalientClose) closed = true;
        continue;
      }
    }
    if (auto cycle = live_block_cycle(t)) {
      push_current();
      current = ExchangeNode{ExchangeNodeKind::Salient, std::move(*cycle), {}, {std::string(line)}};
      closed = false;
    } else if (t.starts_with("### ") || t == "###") {
      push_current();
      current = ExchangeNode{ExchangeNodeKind::Response, {}, response_heading_title(t),
                             {std::string(line)}};
    } else if (t.starts_with(kGlyph)) {
      push_current();
      current = ExchangeNode{ExchangeNodeKind::Prompt, {}, {}, {std::string(line)}};
    } else if (current) {
      current->lines.emplace_back(line);
    } else {
      current = ExchangeNode{ExchangeNodeKind::Prompt, {}, {}, {std::string(line)}};
    }
  }
  push_current();
  return result;
}

std::string format_exchange_node_id(const ExchangeNode& node) {
  switch (node.kind) {
    case ExchangeNodeKind::Prompt:
      return "p:" + short_content_hash(joined_trimmed(node.lines));
    case ExchangeNodeKind::Response:
      return "r:" + short_content_hash(normalize_response_for_id(node.lines));
    case ExchangeNodeKind::Salient:
      return "s:" + node.cycle;
  }
  return {};
}

std::string response_heading_title(std::string_view heading) {
  auto t = heading;
  if (t.starts_with("###")) t.remove_prefix(3);
  t = trim_white_space(t);
  if (t.size() > 3 && t.starts_with("~~") && t.ends_with("~~"))
    t = trim_white_space(t.substr(2, t.size() - 4));
  if (t.size() > 5 && t.ends_with("(HEAD)")) t = trim_end_white_space(t.substr(0, t.size() - 6));
  return std::string(t);
}

std::string normalize_response_for_id(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const auto& line : lines) {
    auto s = strip_trailing_line_breaks(line);
    auto t = trim_white_space(s);
    if (t == "###" || t.starts_with("### ")) {
      kept.push_back(response_heading_title(t));
    } else if (t.size() >= 20 && t.starts_with("<!-- agent:boundary:") && t.ends_with("-->")) {
      continue;
    } else {
      kept.emplace_back(trim_end_white_space(s));
    }
  }
  while (!kept.empty() && trim_white_space(kept.back()).empty()) kept.pop_back();
  std::string out;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out.push_back('\n');
    out.append(kept[i]);
  }
  return out;
}

std::string join_exchange_node_lines(std::span<const ExchangeNode> nodes) {
  std::string out;
  for (const auto& node : nodes)
    for (const auto& line : node.lines) out.append(line);
  return out;
}

std::string append_exchange_block(std::string_view existing, std::string_view block) {
  if (is_all_white_space(existing)) return std::string(block);
  while (existing.ends_with('\n')) existing.remove_suffix(1);
  std::string out(existing);
  out.append("\n\n").append(block);
  return out;
}

std::string_view trim_line_breaks(std::string_view text) {
  while (!text.empty() && (text.front() == '\n' || text.front() == '\r')) text.remove_prefix(1);
  return strip_trailing_line_breaks(text);
}

bool prompt_key_set_contains(const std::unordered_set<std::string>& keys, std::string_view text) {
  if (keys.empty()) return false;
  auto t = trim_white_space(text);
  while (t.starts_with(kGlyph)) t.remove_prefix(kGlyph.size());
  t = trim_white_space(t);
  if (t.size() > 6 && t.ends_with(" (HEAD)")) t.remove_suffix(7);
  return keys.contains(std::string(t));
}

}  // namespace tavrin::markdown_ast
