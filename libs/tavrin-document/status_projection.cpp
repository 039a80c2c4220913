#include "tavrin-document/status_projection.hpp"

#include <algorithm>

#include "tavrin-document/text_lines.hpp"

namespace tavrin::document {
namespace {

constexpr std::string_view kLabel = "Top backlog item:";
constexpr std::string_view kStaleSupervisor = "\xf0\x9f\x94\xb4 (restart/recycle your supervisor)";

bool is_id_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::string rebuild_label_line(std::string_view line, const std::optional<std::string>& top_id) {
  std::size_t label = line.find(kLabel);
  std::string_view prefix = trim_end(line.substr(0, label));
  std::size_t dot = line.find('.', label + kLabel.size());
  std::size_t segment_end = dot == std::string_view::npos ? line.size() : dot + 1;
  std::string_view suffix = trim_start(line.substr(segment_end));
  std::string segment = top_id ? std::string(kLabel) + " #" + *top_id + "." : std::string("No open backlog items.");
  std::string out;
  for (std::string_view part : {prefix, std::string_view(segment), suffix}) {
    if (part.empty()) continue;
    if (!out.empty()) out.push_back(' ');
    out.append(part);
  }
  return out;
}

const ComponentSpan* first_status(const std::vector<ComponentSpan>& components) {
  auto it = std::find_if(components.begin(), components.end(), [](const auto& c) { return c.name == "status"; });
  return it == components.end() ? nullptr : &*it;
}

}  // namespace

Result<std::optional<std::string>> status_projection(std::string_view text, const DocumentServices& services,
                                                     const TrackedListServices& lists) {
  auto components = parse_component_spans(services, text);
  if (!components) return fail(std::move(components).error().context("failed to parse components"));
  const ComponentSpan* status = first_status(*components);
  if (status == nullptr) return std::optional<std::string>();
  if (std::none_of(components->begin(), components->end(), [](const auto& c) { return is_tracked_list_name(c.name); }))
    return std::optional<std::string>();
  std::string_view content = component_content(text, *status);
  std::size_t label = content.find(kLabel);
  if (label == std::string_view::npos) return std::optional<std::string>();
  std::size_t hash = content.find('#', label + kLabel.size());
  if (hash == std::string_view::npos) return std::optional<std::string>();
  std::size_t id_end = hash + 1;
  while (id_end < content.size() && is_id_char(content[id_end])) ++id_end;
  std::string_view shown = content.substr(hash + 1, id_end - hash - 1);
  if (shown.empty()) return std::optional<std::string>();

  std::optional<std::string> top;
  for (const auto& c : *components) {
    if (c.name != "backlog" && c.name != "pending") continue;
    for (auto& item : lists.items_of(component_content(text, c))) {
      if (!item.id.empty() && item.state != TrackedItemState::Done) {
        top = std::move(item.id);
        break;
      }
    }
    if (top) break;
  }
  if (top && *top == shown) return std::optional<std::string>();

  std::string new_content;
  for (std::string_view piece : split_pieces(content)) {
    std::string_view line = without_newline(piece);
    if (line.find(kLabel) == std::string_view::npos) {
      new_content.append(piece);
      continue;
    }
    new_content += rebuild_label_line(line, top);
    if (piece.ends_with('\n')) new_content.push_back('\n');
  }
  std::string out(text);
  out.replace(status->content_start, status->content_end - status->content_start, new_content);
  return std::optional<std::string>(std::move(out));
}

Result<std::optional<std::string>> strip_stale_supervisor_marker(std::string_view text,
                                                                 const DocumentServices& services) {
  auto components = parse_component_spans(services, text);
  if (!components) return fail(std::move(components).error().context("failed to parse components"));
  const ComponentSpan* status = first_status(*components);
  if (status == nullptr) return std::optional<std::string>();
  std::string new_content;
  bool dropped = false;
  for (std::string_view piece : split_pieces(component_content(text, *status))) {
    if (trim(without_newline(piece)) == kStaleSupervisor) {
      dropped = true;
      continue;
    }
    new_content.append(piece);
  }
  if (!dropped) return std::optional<std::string>();
  std::string out(text);
  out.replace(status->content_start, status->content_end - status->content_start, new_content);
  return std::optional<std::string>(std::move(out));
}

}  // namespace tavrin::document
