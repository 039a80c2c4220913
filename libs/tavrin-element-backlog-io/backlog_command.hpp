#pragma once
// The tracked-work commands as library entry points: `backlog`, `icebox`,
// `review list`, `review ungate-tasks` and `resolve-gate`. Each takes the
// parsed arguments as a plain record and prints what the command prints.
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-element-backlog-io/tracked_ops.hpp"
#include "tavrin-element-review/review.hpp"

namespace tavrin::backlog {

namespace subcommand {
struct Add { std::string item; };
struct AddGated { std::string item; };
struct Remove { std::string target; bool contains = false; };
struct Reap {};
struct Backfill {};
struct Done { std::string id; };
struct Reopen { std::string id; bool queue = false; };
struct Edit { std::string id; std::string text; };
struct Clear {};
struct Reorder { std::string ids; };
struct List {};
struct ResolveGate { std::string gate_type; };
struct SetGateType { std::string id; std::string gate_type; };
struct SetVerify { std::string id; std::string spec; };
}  // namespace subcommand

using TrackedItemSubcommand =
    std::variant<subcommand::Add, subcommand::AddGated, subcommand::Remove, subcommand::Reap, subcommand::Backfill,
                 subcommand::Done, subcommand::Reopen, subcommand::Edit, subcommand::Clear, subcommand::Reorder,
                 subcommand::List, subcommand::ResolveGate, subcommand::SetGateType, subcommand::SetVerify>;

struct TrackedItemCommand {
  std::filesystem::path file;
  bool force_disk = false;
  TrackedItemSubcommand subcommand;
};

// `tavrin backlog FILE [--force-disk] <subcommand>` (also its `pending` alias).
Status backlog_command(const TrackedItemCommand& command, const CommandOutput& output = {});
// `tavrin icebox FILE [--force-disk] <subcommand>`.
Status icebox_command(const TrackedItemCommand& command, const CommandOutput& output = {});
// One subcommand with the effects already installed.
Status run_backlog_subcommand(const std::filesystem::path& file, const TrackedItemSubcommand& subcommand,
                              const CommandOutput& output = {});
Status run_icebox_subcommand(const std::filesystem::path& file, const TrackedItemSubcommand& subcommand,
                             const CommandOutput& output = {});
// The ids of a `reorder` argument: split at ",", trimmed, empty pieces dropped.
std::vector<std::string> split_reorder_ids(std::string_view ids);

struct ReviewListCommand {
  std::filesystem::path file;
  std::optional<std::string> gate_type;
  std::optional<std::string> tag;
  bool has_next = false;
  bool no_next = false;
  bool json = false;
};
struct ReviewUngateTasksCommand {
  std::filesystem::path file;
};
struct ReviewUngateReport {
  std::vector<std::string> added;
  std::vector<std::string> skipped;
  std::size_t scanned = 0;
};
Result<std::vector<review::ReviewListEntry>> review_list_items(const std::filesystem::path& file,
                                                               const review::ReviewListFilter& filter);
Result<ReviewUngateReport> review_ungate_tasks(const std::filesystem::path& file);
// `tavrin review list FILE [...]`.
Status review_list_command(const ReviewListCommand& command, const CommandOutput& output = {});
// `tavrin review ungate-tasks FILE`.
Status review_ungate_tasks_command(const ReviewUngateTasksCommand& command, const CommandOutput& output = {});

struct ResolveGateCommand {
  std::string gate_type;
  std::optional<std::filesystem::path> scope;
};
// Resolves every item gated with the type in the backlog of each Markdown
// file below `root`; `recursive` false looks at `root`'s own files only.
Result<std::size_t> resolve_typed_gates(std::string_view gate_type, const std::filesystem::path& root, bool recursive,
                                        const CommandOutput& output = {});
// `tavrin resolve-gate GATE_TYPE [--scope SCOPE]`, run from `current_dir`.
Status resolve_gate_command(const ResolveGateCommand& command, const std::filesystem::path& current_dir,
                            const CommandOutput& output = {});

}  // namespace tavrin::backlog
