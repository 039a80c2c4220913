#include "tavrin-element-done/done_debris.hpp"

#include <vector>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-element-backlog/text_scan.hpp"
#include "tavrin-element/component.hpp"

namespace tavrin::done {
namespace {

using backlog::trim_ws;

constexpr std::string_view kClose = "<!-- /agent:done -->";

bool is_hex(char c) { return backlog::is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool is_bare_identifier(std::string_view line) {
  if (line.size() >= 8 && line.size() <= 64) {
    bool all_hex = true;
    for (char c : line)
      if (!is_hex(c)) all_hex = false;
    if (all_hex) return true;
  }
  if (line.size() != 36) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? line[i] != '-' : !is_hex(line[i])) return false;
  }
  return true;
}

bool is_bare_checkbox(std::string_view line) {
  while (!line.empty() && (line.front() == '-' || line.front() == '*')) line.remove_prefix(1);
  line = trim_ws(line);
  constexpr std::string_view kProgress = "\xF0\x9F\x9A\xA7";
  constexpr std::string_view kNext = "\xE2\x8F\xAD";
  while (true) {
    if (line.substr(0, kProgress.size()) == kProgress) line.remove_prefix(kProgress.size());
    else if (line.substr(0, kNext.size()) == kNext) line.remove_prefix(kNext.size());
    else break;
  }
  return line == "[ ]" || line == "[/]" || line == "[x]" || line == "[X]";
}

bool is_redundant(std::string_view line, std::string_view kept) {
  if (is_bare_checkbox(line)) return true;
  if (line.substr(0, 2) == "~~" && line.find("auto-struck:") != std::string_view::npos) return true;
  if (is_bare_identifier(line)) return true;
  if (const std::size_t open = line.find("[#"); open != std::string_view::npos) {
    const std::size_t close = line.find(']', open + 2);
    if (close != std::string_view::npos && close > open + 2 &&
        backlog::all_id_chars(line.substr(open + 2, close - open - 2)) &&
        kept.find("[#" + std::string(line.substr(open + 2, close - open - 2)) + "]") != std::string_view::npos)
      return true;
  }
  std::string_view echo = line;
  while (!echo.empty() && echo.front() == '~') echo.remove_prefix(1);
  while (!echo.empty() && echo.back() == '~') echo.remove_suffix(1);
  echo = trim_ws(echo);
  if (echo.size() < 8) return kept.find(echo) != std::string_view::npos;
  for (std::string_view raw : split_lines(kept)) {
    const std::string_view k = trim_ws(raw);
    if (k == echo) return true;
    if (echo.size() >= 16 && k.find(echo) != std::string_view::npos) return true;
    if (k.size() >= 16 && echo.find(k) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

std::optional<TerminalDebrisCut> prune_terminal_done_debris(std::string_view text) {
  std::optional<std::size_t> cut;
  for (std::size_t at = text.find(kClose); at != std::string_view::npos; at = text.find(kClose, at + 1)) {
    std::size_t end = at + kClose.size();
    if (text.substr(end, 2) == "\r\n") end += 2;
    else if (text.substr(end, 1) == "\n") end += 1;
    auto components = element::parse_components(text.substr(0, end));
    if (!components) continue;
    const element::Component* last = nullptr;
    for (const auto& component : *components)
      if (component.name == "done" && (!last || component.close_end >= last->close_end)) last = &component;
    if (last && last->close_end == end) cut = end;
  }
  if (!cut) return std::nullopt;
  const std::string_view kept = text.substr(0, *cut);
  const std::string_view tail = text.substr(*cut);
  const auto lines = split_lines(tail);
  bool any = false;
  for (std::string_view raw : lines) {
    const std::string_view line = trim_ws(raw);
    if (line.empty()) continue;
    any = true;
    if (!is_redundant(line, kept)) return std::nullopt;
  }
  if (!any) return std::nullopt;
  return TerminalDebrisCut{std::string(kept), lines.size()};
}

}  // namespace tavrin::done
