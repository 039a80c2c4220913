#include "tavrin-element-done/done_entry.hpp"

#include <vector>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-element-backlog/text_scan.hpp"
#include "tavrin-element-backlog/tracked_list.hpp"
#include "tavrin-element/component.hpp"

namespace tavrin::done {

using backlog::all_id_chars;
using backlog::ascii_lower;

std::string render_done_entry(std::string_view date, std::string_view id, std::string_view text,
                              std::string_view continuation) {
  std::string out = "- " + std::string(date) + " [#" + std::string(id) + "] " + std::string(text) + "\n";
  if (!continuation.empty()) {
    out += continuation;
    if (continuation.back() != '\n') out += '\n';
  }
  return out;
}

std::string archive_pointer(std::string_view archive_value) {
  return "\n<!-- completed work archived in " + std::string(archive_value) + " -->\n";
}

std::set<std::string> done_entry_ids(std::string_view text) {
  std::set<std::string> ids;
  for (std::string_view line : split_lines(text)) {
    const std::string_view rest = backlog::trim_start_ws(line);
    if (rest.substr(0, 2) != "- " && rest.substr(0, 2) != "* ") continue;
    const std::size_t open = rest.find("[#");
    if (open == std::string_view::npos) continue;
    const std::size_t close = rest.find(']', open + 2);
    if (close == std::string_view::npos) continue;
    const std::string_view id = rest.substr(open + 2, close - open - 2);
    if (id.empty() || !all_id_chars(id)) continue;
    ids.insert(ascii_lower(id));
  }
  return ids;
}

Result<std::string> ensure_done_component(std::string_view text) {
  auto components = TAVRIN_TRY(element::parse_components_or_error(text));
  if (element::find_component(components, "done")) return std::string(text);
  std::optional<std::size_t> end;
  for (const auto& component : components) {
    if (component.name == "backlog" || component.name == "pending" || component.name == "review" ||
        component.name == "icebox")
      if (!end || component.close_end > *end) end = component.close_end;
  }
  if (!end) return fail("failed to insert agent:done component");
  std::string out(text.substr(0, *end));
  if (out.size() >= 2 && out.ends_with("\n\n")) {
  } else if (!out.empty() && out.back() == '\n') {
    out += '\n';
  } else {
    out += "\n\n";
  }
  out += kDoneBlock;
  out += text.substr(*end);
  auto reparsed = TAVRIN_TRY(element::parse_components_or_error(out));
  if (!element::find_component(reparsed, "done")) return fail("document is missing agent:done component");
  return out;
}

Result<TakenDoneEntry> take_done_archive_entry(std::string_view done_text, std::string_view id) {
  const std::string wanted = backlog::normalize_item_id(id);
  if (wanted.empty()) return fail("reopened done id must not be empty");
  struct Entry {
    std::string id, text;
    std::size_t start, end;
  };
  std::vector<Entry> entries;
  for (std::size_t at = 0; at < done_text.size();) {
    const std::size_t nl = done_text.find('\n', at);
    const std::size_t end = nl == std::string_view::npos ? done_text.size() : nl + 1;
    std::string_view line = done_text.substr(at, end - at);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() >= 2 && (line.substr(0, 2) == "- " || line.substr(0, 2) == "* ")) {
      const std::size_t open = line.find("[#");
      const std::size_t close = open == std::string_view::npos ? open : line.find(']', open + 2);
      if (close != std::string_view::npos && close > open + 2 && all_id_chars(line.substr(open + 2, close - open - 2)))
        entries.push_back({ascii_lower(line.substr(open + 2, close - open - 2)),
                           std::string(backlog::trim_ws(line.substr(close + 1))), at, end});
    }
    at = end;
  }
  TakenDoneEntry taken;
  bool found = false;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].id != wanted) continue;
    const std::size_t block_end = i + 1 < entries.size() ? entries[i + 1].start : done_text.size();
    taken.remaining += done_text.substr(copied, entries[i].start - copied);
    copied = block_end;
    taken.id = entries[i].id;
    taken.text = entries[i].text;
    taken.continuation = std::string(done_text.substr(entries[i].end, block_end - entries[i].end));
    found = true;
  }
  if (!found) return fail("id not found in done archive: " + wanted);
  taken.remaining += done_text.substr(copied);
  return taken;
}

}  // namespace tavrin::done
