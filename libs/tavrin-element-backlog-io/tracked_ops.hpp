#pragma once
// Document-level tracked-work operations: each reads the document once
// through the backlog command effects, edits one list component and writes
// the whole document once. Results go to `out`, notices to `err`.
#include <filesystem>
#include <functional>
#include <optional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-element-backlog/list_edits.hpp"

namespace tavrin::backlog {

struct CommandOutput {
  std::ostream* out = &std::cout;
  std::ostream* err = &std::cerr;
};

using std::filesystem::path;

Status add_tracked_item(const path& document, std::string_view text, bool gated, const CommandOutput& output);
Result<std::string> add_tracked_item_at(const path& document, std::string_view text, const AddPlacement& placement,
                                        bool icebox);
Result<std::vector<std::string>> add_tracked_items(const path& document, const std::vector<std::string>& texts,
                                                   bool gated, bool icebox);
Status edit_tracked_item(const path& document, bool icebox, std::string_view id, std::string_view text);
Status mark_tracked_item_done(const path& document, std::string_view id, const CommandOutput& output);
Status remove_tracked_lines(const path& document, bool icebox, std::string_view target, bool contains,
                            const CommandOutput& output);
Status clear_tracked_items(const path& document, bool icebox);
Status list_tracked_items(const path& document, bool icebox, const CommandOutput& output);
Status reap_tracked_items(const path& document, bool icebox, const CommandOutput& output);
Status resolve_typed_gate_items(const path& document, std::string_view gate_type, const CommandOutput& output);
Status set_gate_type(const path& document, std::string_view id, std::string_view gate_type,
                     const CommandOutput& output);
Status reorder_tracked_items(const path& document, bool icebox, const std::vector<std::string>& ids);
Status backfill_tracked_list(const path& document, bool icebox, const CommandOutput& output);
Status set_gate_verify(const path& document, std::string_view id, std::string_view spec,
                       const CommandOutput& output);
// The document queue's reactivation of a "do [#id]" directive: the new
// document text, or none when there is nothing to reactivate. The queue
// library installs it at start-up; until then reopen changes no directive.
using QueueDirectiveReactivator =
    std::function<Result<std::optional<std::string>>(std::string_view document_text, std::string_view id)>;
void install_queue_directive_reactivator(QueueDirectiveReactivator reactivator);
Status backlog_reopen(const path& document, std::string_view id, bool into_icebox, bool reactivate_queue,
                      const CommandOutput& output);
Status gate_item_into_review(const path& document, std::string_view id);

}  // namespace tavrin::backlog
