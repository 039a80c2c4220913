#include "tavrin-turn/response_body.hpp"

#include <fmt/format.h>

#include <array>
#include <optional>

#include "tavrin-base/white_space.hpp"
#include "tavrin-document/transient_markers.hpp"
#include "tavrin-element/code_ranges.hpp"
#include "tavrin-element/component.hpp"

namespace tavrin::turn {

namespace {

constexpr std::string_view kOpen = "<!--";
constexpr std::string_view kClose = "-->";
constexpr std::array<std::string_view, 4> kReplaceTargets{"icebox", "review", "backlog", "pending"};
constexpr std::array<std::string_view, 4> kManagedTargets{"frontmatter", "review", "backlog", "pending"};

struct Opener {
  std::string kind;
  std::string name;
};

bool contains(const auto& list, std::string_view value) {
  for (std::string_view item : list)
    if (item == value) return true;
  return false;
}

// The opener that a trimmed comment body forms, if any.
std::optional<Opener> opener_of(std::string_view body) {
  std::string kind;
  std::string_view rest;
  if (body.starts_with("patch:")) {
    kind = "patch";
    rest = body.substr(6);
  } else if (body.starts_with("replace:")) {
    rest = body.substr(8);
    std::string_view token = trim_start_white_space(rest);
    token = token.substr(0, std::min(token.size(), find_white_space(token)));
    if (!contains(kReplaceTargets, token)) return std::nullopt;
    kind = "replace";
  } else {
    return std::nullopt;
  }
  rest = trim_white_space(rest);
  if (rest.empty() || rest.front() == '/') return std::nullopt;
  return Opener{kind, std::string(rest.substr(0, std::min(rest.size(), find_white_space(rest))))};
}

void append_piece(std::string& unmatched, std::string_view piece) {
  piece = trim_white_space(piece);
  if (piece.empty()) return;
  if (!unmatched.empty()) unmatched += '\n';
  unmatched += piece;
}

// The first occurrence of `marker` at or after `from` that does not begin
// inside code.
size_t find_outside_code(std::string_view text, std::string_view marker, size_t from,
                         const element::CodeRanges& code) {
  for (size_t at = text.find(marker, from); at != std::string_view::npos; at = text.find(marker, at + marker.size()))
    if (!element::position_in_ranges(code, at)) return at;
  return std::string_view::npos;
}

std::string_view strip_line_breaks(std::string_view text) {
  while (!text.empty() && (text.front() == '\n' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::string join_pieces(const std::vector<std::string>& pieces) {
  std::string joined;
  for (const std::string& piece : pieces) {
    std::string_view stripped = strip_line_breaks(piece);
    if (is_all_white_space(stripped)) continue;
    if (!joined.empty()) joined += '\n';
    joined += stripped;
  }
  joined += '\n';
  return joined;
}

}  // namespace

Result<ParsedPatchBlocks> parse_patch_blocks(std::string_view response) {
  const element::CodeRanges code = element::find_code_ranges(response);
  ParsedPatchBlocks parsed;
  size_t scan = 0;
  size_t consumed = 0;
  while (true) {
    size_t open = response.find(kOpen, scan);
    if (open == std::string_view::npos) break;
    if (element::position_in_ranges(code, open)) {
      scan = open + kOpen.size();
      continue;
    }
    size_t close = response.find(kClose, open + kOpen.size());
    if (close == std::string_view::npos) {
      scan = open + kOpen.size();
      continue;
    }
    size_t after_comment = close + kClose.size();
    std::optional<Opener> opener =
        opener_of(trim_white_space(response.substr(open + kOpen.size(), close - open - kOpen.size())));
    if (!opener) {
      scan = after_comment;
      continue;
    }
    if (opener->kind == "patch" && opener->name == "pending")
      return fail("legacy pending patch block is no longer supported; use `<!-- replace:pending -->` instead");
    size_t content_start = after_comment;
    if (content_start < response.size() && response[content_start] == '\n') ++content_start;
    append_piece(parsed.unmatched, response.substr(consumed, open - consumed));
    std::string closer = fmt::format("<!-- /{}:{} -->", opener->kind, opener->name);
    size_t end = find_outside_code(response, closer, content_start, code);
    if (end == std::string_view::npos) {
      consumed = scan = content_start;
      continue;
    }
    parsed.blocks.push_back(
        PatchBlock{std::move(opener->name), std::string(response.substr(content_start, end - content_start))});
    consumed = end + closer.size();
    if (consumed < response.size() && response[consumed] == '\n') ++consumed;
    scan = consumed;
  }
  append_piece(parsed.unmatched, response.substr(consumed));
  return parsed;
}

std::string sanitize_patch_content(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (true) {
    size_t open = text.find(kOpen, at);
    if (open == std::string_view::npos) break;
    out += text.substr(at, open - at);
    size_t close = text.find(kClose, open + kOpen.size());
    if (close == std::string_view::npos) {
      out += kOpen;
      at = open + kOpen.size();
      continue;
    }
    std::string_view comment = text.substr(open, close + kClose.size() - open);
    if (!element::is_agent_marker_body(trim_white_space(comment.substr(kOpen.size(), close - open - kOpen.size())))) {
      out += comment;
    } else {
      for (char c : comment) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
      }
    }
    at = close + kClose.size();
  }
  out += text.substr(at);
  return out;
}

std::string normalize_response_body(std::string_view response) {
  auto parsed = parse_patch_blocks(response);
  if (!parsed) return document::strip_transient_marker_fragments(join_pieces({sanitize_patch_content(response)}));
  std::vector<std::string> exchange;
  std::vector<std::string> unmanaged;
  for (const PatchBlock& block : parsed->blocks) {
    if (block.name == "exchange") exchange.push_back(sanitize_patch_content(block.content));
    else if (!contains(kManagedTargets, block.name)) unmanaged.push_back(sanitize_patch_content(block.content));
  }
  std::string remainder = sanitize_patch_content(parsed->unmatched);
  std::string body;
  if (!exchange.empty()) body = join_pieces(exchange);
  else if (is_all_white_space(remainder)) body = join_pieces(unmanaged);
  else body = join_pieces({remainder});
  return document::strip_transient_marker_fragments(body);
}

}  // namespace tavrin::turn
