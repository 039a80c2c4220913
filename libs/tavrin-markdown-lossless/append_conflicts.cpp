#include "tavrin-markdown-lossless/append_conflicts.hpp"

#include <vector>

#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::markdown_lossless {

namespace {

struct Line {
  std::string_view content;  // without its line ending
  std::string_view ending;   // "\n", "\r\n" or "" for a last line without one
};

std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto nl = text.find('\n', pos);
    if (nl == std::string_view::npos) {
      lines.push_back(Line{text.substr(pos), {}});
      break;
    }
    std::size_t content_end = nl;
    if (content_end > pos && text[content_end - 1] == '\r') --content_end;
    lines.push_back(Line{text.substr(pos, content_end - pos), text.substr(content_end, nl + 1 - content_end)});
    pos = nl + 1;
  }
  return lines;
}

bool opens_hunk(std::string_view l) { return l.size() > 7 && l.starts_with("<<<<<<< "); }
bool opens_base(std::string_view l) { return l.size() > 7 && l.starts_with("||||||| "); }
bool separates(std::string_view l) { return l.size() >= 7 && l.starts_with("======="); }
bool closes_hunk(std::string_view l) { return l.size() > 7 && l.starts_with(">>>>>>> "); }

}  // namespace

AppendResolution resolve_append_conflicts(std::string_view merged) {
  const auto lines = split_lines(merged);
  AppendResolution out;
  auto write = [&](std::string_view content, std::string_view ending) {
    out.text.append(content);
    out.text.append(ending.empty() ? std::string_view("\n") : ending);
  };
  auto write_line = [&](const Line& l) { write(l.content, l.ending); };

  std::size_t i = 0;
  while (i < lines.size()) {
    if (!opens_hunk(lines[i].content)) {
      write_line(lines[i++]);
      continue;
    }
    const Line& opening = lines[i++];
    std::size_t ours_begin = i;
    while (i < lines.size() && !opens_base(lines[i].content) && !separates(lines[i].content)) ++i;
    std::size_t ours_end = i;
    std::size_t base_begin = i, base_end = i;
    bool has_base_section = i < lines.size() && opens_base(lines[i].content);
    if (has_base_section) {
      base_begin = ++i;
      while (i < lines.size() && !separates(lines[i].content)) ++i;
      base_end = i;
    }
    if (i < lines.size() && separates(lines[i].content)) ++i;
    std::size_t theirs_begin = i;
    while (i < lines.size() && !closes_hunk(lines[i].content)) ++i;
    std::size_t theirs_end = i;
    if (i < lines.size()) ++i;  // the closing marker

    bool true_conflict = false;
    for (std::size_t k = base_begin; k < base_end; ++k)
      if (!markdown_ast::trim_white_space(lines[k].content).empty()) true_conflict = true;

    if (true_conflict) {
      auto ending = opening.ending;
      write_line(opening);
      for (std::size_t k = ours_begin; k < ours_end; ++k) write_line(lines[k]);
      if (base_end > base_begin) {
        write("||||||| original", ending);
        for (std::size_t k = base_begin; k < base_end; ++k) write_line(lines[k]);
      }
      write("=======", ending);
      for (std::size_t k = theirs_begin; k < theirs_end; ++k) write_line(lines[k]);
      write(">>>>>>> your-edits", ending);
      out.conflicts_remain = true;
    } else {
      for (std::size_t k = ours_begin; k < ours_end; ++k) write_line(lines[k]);
      for (std::size_t k = theirs_begin; k < theirs_end; ++k) write_line(lines[k]);
    }
  }

  if (merged.empty() || !merged.ends_with('\n')) {
    if (out.text.ends_with("\r\n")) out.text.resize(out.text.size() - 2);
    else if (out.text.ends_with('\n')) out.text.pop_back();
  }
  return out;
}

}  // namespace tavrin::markdown_lossless
