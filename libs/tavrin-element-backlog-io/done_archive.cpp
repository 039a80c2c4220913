#include "tavrin-element-backlog-io/done_archive.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-base/file_io.hpp"
#include "tavrin-document-io/document_file.hpp"
#include "tavrin-document-io/document_paths.hpp"
#include "tavrin-document/line_endings.hpp"
#include "tavrin-element-backlog-io/backlog_effects.hpp"
#include "tavrin-element-backlog/item_ids.hpp"
#include "tavrin-element-backlog/text_scan.hpp"
#include "tavrin-element-done/done_entry.hpp"
#include "tavrin-element/splice.hpp"

namespace tavrin::backlog {
namespace fs = std::filesystem;
namespace {

bool path_starts_with(const fs::path& path, const fs::path& prefix) {
  auto p = path.begin();
  for (auto q = prefix.begin(); q != prefix.end(); ++q, ++p) {
    if (q->empty()) continue;
    if (p == path.end() || *p != *q) return false;
  }
  return true;
}

Result<std::optional<std::string>> read_archive_file(const fs::path& path) {
  auto text = document::read_optional_document_file(path);
  if (!text) return fail(std::move(text).error().context("failed to read done archive " + path.string()));
  return *text;
}

DoneOrReapedIdReader& done_or_reaped_reader() {
  static DoneOrReapedIdReader reader;
  return reader;
}

}  // namespace

void install_done_or_reaped_id_reader(DoneOrReapedIdReader reader) { done_or_reaped_reader() = std::move(reader); }

std::optional<std::string> done_archive_attribute(const element::Component& component) {
  const auto found = component.attrs.find("archive");
  if (found == component.attrs.end()) return std::nullopt;
  return found->second;
}

Result<fs::path> resolve_done_archive_path(const fs::path& document, std::string_view value) {
  const std::string shown(value);
  if (trim_ws(value).empty()) return fail("agent:done archive= must not be empty");
  if (value.size() <= 7 || !value.ends_with(".done.md"))
    return fail("agent:done archive=" + shown + " must point to a .done.md file");
  const fs::path relative(shown);
  if (relative.is_absolute()) return fail("agent:done archive=" + shown + " must be repo-relative, not absolute");
  bool escapes = relative.has_root_name() || relative.has_root_directory() || value.front() == '\\';
  for (const auto& part : relative)
    if (part == "..") escapes = true;
  if (escapes) return fail("agent:done archive=" + shown + " must not escape the repository");
  std::error_code ec;
  fs::path start = fs::canonical(document, ec);
  if (ec) start = document;
  const auto root = document::find_project_root(start);
  if (!root)
    return fail("failed to find repository root for done archive resolution from " + document.string());
  const fs::path candidate = *root / relative;
  // The deepest existing ancestor decides: a symbolic link anywhere on the
  // way that leads out of the project is refused.
  fs::path probe = candidate;
  while (true) {
    std::error_code exists_ec;
    if (fs::exists(probe, exists_ec)) break;
    if (!probe.has_parent_path() || probe.parent_path() == probe) break;
    probe = probe.parent_path();
  }
  std::error_code canon_ec;
  const fs::path resolved = fs::canonical(probe, canon_ec);
  std::error_code root_ec;
  const fs::path canonical_root = fs::canonical(*root, root_ec);
  if (!canon_ec && !root_ec && !path_starts_with(resolved, canonical_root))
    return fail("agent:done archive=" + shown + " resolves outside the repository");
  return candidate;
}

Result<std::set<std::string>> collect_done_ids_with_archive(const fs::path& document, std::string_view document_text) {
  auto components = TAVRIN_TRY(element::parse_components_or_error(document_text));
  std::set<std::string> ids;
  for (const auto& component : components) {
    if (component.name != "done") continue;
    const auto value = done_archive_attribute(component);
    if (!value) continue;
    const fs::path path = TAVRIN_TRY(resolve_done_archive_path(document, *value));
    const auto text = TAVRIN_TRY(read_archive_file(path));
    if (!text) continue;
    for (const auto& id : collect_bracket_ids(*text)) ids.insert(id);
  }
  return ids;
}

Result<bool> resolve_done_targets(const fs::path& document, std::string_view document_text, std::string_view id) {
  const std::string normalized = normalize_item_id(id);
  if (normalized.empty()) return false;
  if (const auto& reader = done_or_reaped_reader()) {
    const auto settled = TAVRIN_TRY(reader(document));
    if (settled.contains(normalized)) return true;
  }
  auto components = element::parse_components(document_text);
  if (!components) return fail(components.error().to_error().context("failed to parse components"));
  const std::string needle = "[#" + normalized + "]";
  for (const auto& component : *components) {
    if (component.name == "review" || component.name == "icebox" || component.name == "backlog" ||
        component.name == "pending") {
      for (const auto& item : tracked_items_with_text(component.content(document_text)).items)
        if (item.id == normalized && item.state == ItemState::Done) return true;
    } else if (component.name == "done") {
      for (std::string_view line : split_lines(component.content(document_text)))
        if (ascii_lower(line).find(needle) != std::string::npos) return true;
    }
  }
  const auto archived = TAVRIN_TRY(collect_done_ids_with_archive(document, document_text));
  return archived.contains(normalized);
}

std::string local_date_string(std::chrono::system_clock::time_point when) {
  // The person reads the date in their own calendar: the local date (TZ),
  // not the UTC one, which is a day off for part of every day.
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm parts{};
  if (::localtime_r(&seconds, &parts) == nullptr) return "unknown-date";
  char buffer[32];
  if (std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &parts) == 0) return "unknown-date";
  return buffer;
}

std::string today_date_string() { return local_date_string(std::chrono::system_clock::now()); }

Result<std::optional<std::string>> archive_done_items(const fs::path& document, std::string_view document_text,
                                                      const std::vector<TrackedItem>& items, std::string_view date) {
  if (items.empty()) return std::optional<std::string>();
  const std::string text = TAVRIN_TRY(done::ensure_done_component(document_text));
  const auto components = TAVRIN_TRY(element::parse_components_or_error(text));
  const element::Component* done_component = element::find_component(components, "done");
  if (!done_component) return fail("document is missing agent:done component");
  const std::string body(done_component->content(text));
  const auto value = done_archive_attribute(*done_component);
  if (!value) {
    std::string new_body = body;
    if (!new_body.empty() && new_body.back() != '\n') new_body += '\n';
    for (const auto& item : items) new_body += done::render_done_entry(date, item.id, item.text, item.continuation);
    return std::optional(
        element::replace_byte_range(done_component->open_end, done_component->close_start, text, new_body));
  }
  const fs::path path = TAVRIN_TRY(resolve_done_archive_path(document, *value));
  // Other documents may archive into the same file.
  const auto archive_lock = TAVRIN_TRY(lock_done_archive(document, path));
  bool file_exists = false;
  std::string archive;
  if (auto deferred = deferred_archive_text(path)) {
    archive = *deferred;
    file_exists = true;
  } else {
    auto on_disk = TAVRIN_TRY(read_archive_file(path));
    file_exists = on_disk.has_value();
    archive = on_disk ? *on_disk : std::string(done::kArchiveHeader);
  }
  const std::string archive_before = file_exists ? archive : std::string();
  bool changed = false;
  if (!archive.empty() && archive.back() != '\n') {
    archive += '\n';
    changed = true;
  }
  for (const auto& item : items) {
    const std::string key = "- " + std::string(date) + " [#" + item.id + "] " + item.text;
    bool present = false;
    for (std::string_view line : split_lines(archive))
      if (line == key) present = true;
    if (present) continue;
    archive += done::render_done_entry(date, item.id, item.text, item.continuation);
    changed = true;
  }
  if (changed || !file_exists) {
    archive = document::match_line_endings(archive_before, std::move(archive));
    if (!defer_archive_write(path, archive)) {
      std::error_code ec;
      if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
      if (ec)
        return fail(Error(ec.message()).context("failed to create done archive directory " +
                                                path.parent_path().string()));
      auto written = document::write_document_file(path, archive_before, archive);
      if (!written) return fail(std::move(written).error().context("failed to write done archive " + path.string()));
    }
  }
  const std::string pointer = done::archive_pointer(*value);
  std::string new_body = body;
  if (trim_ws(body).empty() || trim_ws(body) == trim_ws(pointer)) new_body = pointer;
  return std::optional(
      element::replace_byte_range(done_component->open_end, done_component->close_start, text, new_body));
}

}  // namespace tavrin::backlog
