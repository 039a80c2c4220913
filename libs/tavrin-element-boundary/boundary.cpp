#include "tavrin-element-boundary/boundary.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include <utf8proc.h>

#include "tavrin-base/fatal.hpp"
#include "tavrin-element/code_ranges.hpp"
#include "tavrin-element/component.hpp"
#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::element_boundary {

namespace ws = tavrin::markdown_ast;
using element::find_code_ranges;
using element::position_in_ranges;

namespace {

void fill_random(unsigned char* bytes, std::size_t count) {
  std::size_t filled = 0;
  while (filled < count) {
    auto n = getrandom(bytes + filled, count - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      fatal_stop(std::string("could not retrieve random bytes for uuid: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(n);
  }
}

bool is_alphanumeric(utf8proc_int32_t cp) {
  switch (utf8proc_category(cp)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

void append_utf8(std::string& out, utf8proc_int32_t cp) {
  utf8proc_uint8_t buf[4];
  auto n = utf8proc_encode_char(cp, buf);
  out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

// Lower-cased, with every character that is not a letter or number made "-".
std::string slug_source(std::string_view label) {
  std::string out;
  std::size_t i = 0;
  while (i < label.size()) {
    utf8proc_int32_t cp = 0;
    auto rest = label.size() - i;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(label.data() + i),
                              static_cast<utf8proc_ssize_t>(rest < 4 ? rest : 4), &cp);
    if (n <= 0) {
      out.push_back('-');
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(n);
    if (is_alphanumeric(cp)) {
      append_utf8(out, utf8proc_tolower(cp));
    } else {
      out.push_back('-');
    }
  }
  return out;
}

std::size_t floor_char_boundary(std::string_view text, std::size_t end) {
  if (end >= text.size()) return text.size();
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

}  // namespace

std::string new_boundary_hex_id() {
  unsigned char bytes[16];
  fill_random(bytes, sizeof bytes);
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 4; ++i) {
    id.push_back(kHex[bytes[i] >> 4]);
    id.push_back(kHex[bytes[i] & 0x0F]);
  }
  return id;
}

std::string boundary_id_with_slug(std::string_view id, std::optional<std::string_view> label) {
  if (!label || label->empty()) return std::string(id);
  auto source = slug_source(*label);
  std::string slug;
  int pieces = 0;
  std::size_t start = 0;
  while (start <= source.size() && pieces < 3) {
    auto dash = source.find('-', start);
    auto end = dash == std::string::npos ? source.size() : dash;
    if (end > start) {
      if (!slug.empty()) slug.push_back('-');
      slug.append(source, start, end - start);
      ++pieces;
    }
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  slug.resize(floor_char_boundary(slug, 20));
  std::string out(id);
  out.push_back(':');
  out.append(slug);
  return out;
}

std::string new_boundary_id(std::optional<std::string_view> label) {
  return boundary_id_with_slug(new_boundary_hex_id(), label);
}

std::string boundary_marker_text(std::string_view id) {
  std::string out(kBoundaryPrefix);
  out.append(id);
  out.append(kBoundarySuffix);
  return out;
}

StrippedMarkers strip_boundary_markers_counted(std::string_view text) {
  const auto code = find_code_ranges(text);
  StrippedMarkers out;
  out.text.reserve(text.size());
  std::size_t line_start = 0;
  while (line_start < text.size()) {
    auto nl = text.find('\n', line_start);
    std::size_t line_end = nl == std::string_view::npos ? text.size() : nl + 1;
    auto line = text.substr(line_start, line_end - line_start);
    std::string rebuilt;
    std::size_t pos = 0;
    std::size_t lost = 0;
    while (true) {
      auto at = line.find(kBoundaryPrefix, pos);
      if (at == std::string_view::npos) {
        rebuilt.append(line.substr(pos));
        break;
      }
      if (position_in_ranges(code, line_start + at)) {
        rebuilt.append(line.substr(pos, at + kBoundaryPrefix.size() - pos));
        pos = at + kBoundaryPrefix.size();
        continue;
      }
      auto close = line.find(kBoundarySuffix, at + kBoundaryPrefix.size());
      if (close == std::string_view::npos) {
        rebuilt.append(line.substr(pos));
        break;
      }
      rebuilt.append(line.substr(pos, at - pos));
      ++lost;
      pos = close + kBoundarySuffix.size();
    }
    out.removed += lost;
    if (lost == 0 || !ws::is_all_white_space(rebuilt)) out.text.append(rebuilt);
    line_start = line_end;
  }
  return out;
}

std::string strip_boundary_markers(std::string_view text) { return strip_boundary_markers_counted(text).text; }

std::optional<std::string> find_boundary_id_in_range(std::string_view text, std::size_t start, std::size_t end) {
  if (start > end || end > text.size()) return std::nullopt;
  const auto code = find_code_ranges(text);
  auto range = text.substr(start, end - start);
  std::size_t pos = 0;
  while (true) {
    auto at = range.find(kBoundaryPrefix, pos);
    if (at == std::string_view::npos) return std::nullopt;
    if (position_in_ranges(code, start + at)) {
      pos = at + kBoundaryPrefix.size();
      continue;
    }
    auto id_start = at + kBoundaryPrefix.size();
    auto close = range.find(kBoundarySuffix, id_start);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(ws::trim_white_space(range.substr(id_start, close - id_start)));
  }
}

std::optional<std::string> find_component_boundary_id(std::string_view text, std::string_view component_name) {
  auto parsed = element::parse_components(text);
  if (!parsed) return std::nullopt;
  const auto* component = element::find_component(*parsed, component_name);
  if (component == nullptr) return std::nullopt;
  return find_boundary_id_in_range(text, component->open_end, component->close_start);
}

ExchangeSections split_exchange_sections(std::string_view text) {
  const auto code = find_code_ranges(text);
  ExchangeSections out;
  bool after_boundary = false;
  bool in_response = false;
  std::string current;
  std::size_t line_start = 0;
  while (line_start < text.size()) {
    auto nl = text.find('\n', line_start);
    std::size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
    auto line = text.substr(line_start, (nl == std::string_view::npos ? text.size() : nl) - line_start);
    if (nl != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    // A boundary or heading line inside a code fence is text of the section
    // around it (a response may quote one).
    const bool in_code = position_in_ranges(code, line_start);
    if (line.starts_with(kBoundaryPrefix) && !in_code) {
      after_boundary = true;
    } else if (after_boundary) {
      out.tail.append(line).push_back('\n');
    } else if (!in_code && (line.starts_with("## Re:") || line.starts_with("### Re:") || line.starts_with("#### Re:"))) {
      if (in_response) out.responses.push_back(std::move(current));
      current.assign(line).push_back('\n');
      in_response = true;
    } else if (in_response) {
      current.append(line).push_back('\n');
    } else {
      out.head.append(line).push_back('\n');
    }
    line_start = next;
  }
  if (in_response) out.responses.push_back(std::move(current));
  return out;
}

}  // namespace tavrin::element_boundary
