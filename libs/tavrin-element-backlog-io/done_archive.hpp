#pragma once
// The done archive: completed items recorded as dated lines in the
// document's done component, or in the file its `archive=` attribute names.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-element-backlog/tracked_list.hpp"
#include "tavrin-element/component.hpp"

namespace tavrin::backlog {

std::optional<std::string> done_archive_attribute(const element::Component& component);
// The archive file of an `archive=` value; refused when it is not a
// repository-relative ".done.md" path that stays inside the project.
Result<std::filesystem::path> resolve_done_archive_path(const std::filesystem::path& document,
                                                        std::string_view value);
Result<std::set<std::string>> collect_done_ids_with_archive(const std::filesystem::path& document,
                                                            std::string_view document_text);
// The cycle state's done-or-reaped ids of a document. The cycle-state
// library installs its reader at start-up; until then no id counts.
using DoneOrReapedIdReader = std::function<Result<std::set<std::string>>(const std::filesystem::path& document)>;
void install_done_or_reaped_id_reader(DoneOrReapedIdReader reader);

// True when the id is done or reaped in the cycle state, or completed in a
// tracked list, the done component or its archive.
Result<bool> resolve_done_targets(const std::filesystem::path& document, std::string_view document_text,
                                  std::string_view id);

// The local date (in the time zone TZ names) of `when` as YYYY-MM-DD;
// "unknown-date" when it cannot be had.
std::string local_date_string(std::chrono::system_clock::time_point when);
// Today's local date as YYYY-MM-DD.
std::string today_date_string();
// The document text with the items recorded as done on `date` (one stamp
// for all of them); none when there are no items.
Result<std::optional<std::string>> archive_done_items(const std::filesystem::path& document,
                                                      std::string_view document_text,
                                                      const std::vector<TrackedItem>& items, std::string_view date);

}  // namespace tavrin::backlog
