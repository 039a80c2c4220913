#include "tavrin-element-backlog/status_line.hpp"

#include "tavrin-element-backlog/text_scan.hpp"
#include "tavrin-element-backlog/tracked_list.hpp"
#include "tavrin-element/component.hpp"
#include "tavrin-element/splice.hpp"

namespace tavrin::backlog {

Result<std::optional<std::string>> status_projection(std::string_view document_text) {
  constexpr std::string_view kLabel = "Top backlog item:";
  auto components = element::parse_components(document_text);
  if (!components)
    return fail(Error("failed to parse components").caused_by(components.error().message()));
  const element::Component* status = element::find_component(*components, "status");
  if (!status) return std::optional<std::string>();
  bool any_list = false;
  for (const auto& component : *components)
    if (component.name == "review" || component.name == "icebox" || component.name == "backlog" ||
        component.name == "pending")
      any_list = true;
  if (!any_list) return std::optional<std::string>();
  const std::string_view content = status->content(document_text);
  const std::size_t label = content.find(kLabel);
  if (label == std::string_view::npos) return std::optional<std::string>();
  const std::size_t hash = content.find('#', label + kLabel.size());
  if (hash == std::string_view::npos) return std::optional<std::string>();
  std::size_t shown_end = hash + 1;
  while (shown_end < content.size() && (is_id_char(content[shown_end]) || content[shown_end] == '_')) ++shown_end;
  const std::string_view shown = content.substr(hash + 1, shown_end - hash - 1);
  if (shown.empty()) return std::optional<std::string>();
  std::optional<std::string> top;
  for (const auto& component : *components) {
    if (top) break;
    if (component.name != "backlog" && component.name != "pending") continue;
    for (const auto& item : tracked_items_with_text(component.content(document_text)).items) {
      if (!item.id.empty() && item.state != ItemState::Done) {
        top = item.id;
        break;
      }
    }
  }
  if (top && *top == shown) return std::optional<std::string>();
  const std::string segment = top ? "Top backlog item: #" + *top + "." : std::string("No open backlog items.");
  std::string rebuilt;
  for (std::size_t at = 0; at < content.size();) {
    const std::size_t nl = content.find('\n', at);
    const std::size_t end = nl == std::string_view::npos ? content.size() : nl + 1;
    const std::string_view piece = content.substr(at, end - at);
    at = end;
    const std::string_view line = piece.back() == '\n' ? piece.substr(0, piece.size() - 1) : piece;
    const std::size_t pos = line.find(kLabel);
    if (pos == std::string_view::npos) {
      rebuilt += piece;
      continue;
    }
    const std::string_view prefix = trim_end_ws(line.substr(0, pos));
    const std::size_t dot = line.find('.', pos);
    const std::size_t old_end = dot == std::string_view::npos ? line.size() : dot + 1;
    const std::string_view suffix = trim_start_ws(line.substr(old_end));
    std::string out;
    for (std::string_view part : {prefix, std::string_view(segment), suffix}) {
      if (part.empty()) continue;
      if (!out.empty()) out += ' ';
      out += part;
    }
    rebuilt += out;
    if (piece.back() == '\n') rebuilt += '\n';
  }
  return std::optional(element::replace_byte_range(status->open_end, status->close_start, document_text, rebuilt));
}

}  // namespace tavrin::backlog
