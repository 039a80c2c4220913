#include "tavrin-base/text_lines.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"

namespace tavrin::frontmatter {
namespace {

// The key of a top-level entry line ("title: x" gives "title", a quoted
// key loses its quotes); none for a line that opens no entry.
std::optional<std::string_view> entry_key(std::string_view line) {
  if (line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == '#' || line[0] == '-') return std::nullopt;
  std::size_t colon = std::string_view::npos;
  if (line[0] == '"' || line[0] == '\'') {
    const std::size_t close = line.find(line[0], 1);
    if (close == std::string_view::npos) return std::nullopt;
    colon = line.find(':', close + 1);
    if (colon == std::string_view::npos) return std::nullopt;
    return line.substr(1, close - 1);
  }
  for (std::size_t at = line.find(':'); at != std::string_view::npos; at = line.find(':', at + 1)) {
    if (at + 1 == line.size() || line[at + 1] == ' ' || line[at + 1] == '\t' || line[at + 1] == '\r') {
      colon = at;
      break;
    }
  }
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view key = line.substr(0, colon);
  while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
  return key;
}

}  // namespace

std::string unknown_frontmatter_lines(std::string_view yaml) {
  std::string out;
  bool keeping = false;  // inside an entry the record does not read
  for (std::string_view line : split_at_line_feeds(yaml)) {
    if (!line.empty() && line[0] == '#') {
      // Kept wherever it stands; it does not end the entry above it, whose
      // indented lines may go on below it.
      out.append(line);
      out.push_back('\n');
      continue;
    }
    if (auto key = entry_key(line)) keeping = !is_frontmatter_key(*key);
    if (!keeping) continue;
    out.append(line);
    out.push_back('\n');
  }
  return out;
}

}  // namespace tavrin::frontmatter
