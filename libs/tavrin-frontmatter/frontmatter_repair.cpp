#include "tavrin-frontmatter/frontmatter_repair.hpp"

#include "tavrin-frontmatter/frontmatter.hpp"

namespace tavrin::frontmatter {
namespace {

std::string_view trim_ws(std::string_view s) {
  auto is_ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!s.empty() && is_ws(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_ws(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::string> repair_malformed_frontmatter(std::string_view text) {
  if (parse_document_frontmatter(text)) return std::nullopt;
  // The repaired lines end as the block's fences do.
  const bool crlf = text.starts_with("---\r\n");
  if (!crlf && !text.starts_with("---\n")) return std::nullopt;
  const std::string_view line_end = crlf ? "\r\n" : "\n";
  std::string_view rest = text.substr(3 + line_end.size());
  auto end = rest.find(std::string(line_end) + "---");
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view block = rest.substr(0, end);
  if (read_frontmatter_yaml(block)) return std::nullopt;

  std::string repaired;
  std::size_t start = 0;
  while (start < block.size()) {
    auto nl = block.find('\n', start);
    std::string_view line = block.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    start = nl == std::string_view::npos ? block.size() : nl + 1;
    if (!line.empty() && line.back() == '\r' && nl != std::string_view::npos) line.remove_suffix(1);
    if (!line.empty() && line.front() == '\t') {
      std::size_t tabs = 0;
      while (tabs < line.size() && line[tabs] == '\t') ++tabs;
      repaired.append(tabs * 2, ' ');
      repaired.append(line.substr(tabs));
      repaired.append(line_end);
    } else if (trim_ws(line) == "---") {
      continue;
    } else {
      repaired.append(line);
      repaired.append(line_end);
    }
  }
  if (repaired == block) return std::nullopt;
  if (!read_frontmatter_yaml(repaired)) return std::nullopt;
  std::string out;
  out.reserve(text.size() + 8);
  out += "---";
  out += line_end;
  out += repaired;
  out.append(rest.substr(end));
  return out;
}

}  // namespace tavrin::frontmatter
