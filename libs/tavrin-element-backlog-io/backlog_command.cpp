#include "tavrin-element-backlog-io/backlog_command.hpp"

#include <set>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-base/utf8.hpp"
#include "tavrin-document-io/document_file.hpp"
#include "tavrin-document-io/document_lock.hpp"
#include "tavrin-document-io/document_paths.hpp"
#include "tavrin-element-backlog-io/backlog_effects.hpp"
#include "tavrin-element-backlog/text_scan.hpp"
#include "tavrin-element/splice.hpp"

namespace tavrin::backlog {
namespace fs = std::filesystem;
namespace {

template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

Status run_subcommand(const fs::path& file, const TrackedItemSubcommand& subcommand, bool icebox,
                      const CommandOutput& output) {
  namespace sc = subcommand;
  return std::visit(
      Overload{
          [&](const sc::Add& add) -> Status {
            if (!icebox) return add_tracked_item(file, add.item, false, output);
            auto ids = add_tracked_items(file, {add.item}, false, true);
            if (!ids) return fail(std::move(ids).error());
            return {};
          },
          [&](const sc::AddGated& add) -> Status {
            if (icebox)
              return fail("tavrin icebox add-gated is not supported; use `tavrin review add` for gated review work");
            return add_tracked_item(file, add.item, true, output);
          },
          [&](const sc::Remove& remove) { return remove_tracked_lines(file, icebox, remove.target, remove.contains, output); },
          [&](const sc::Reap&) { return reap_tracked_items(file, icebox, output); },
          [&](const sc::Backfill&) { return backfill_tracked_list(file, icebox, output); },
          [&](const sc::Done& done) { return mark_tracked_item_done(file, done.id, output); },
          [&](const sc::Reopen& reopen) -> Status {
            if (icebox && reopen.queue)
              return fail("icebox reopen cannot enqueue parked work; reopen it into backlog instead");
            return run_tracked_work_transaction(file, [&]() {
              return backlog_reopen(file, reopen.id, icebox, icebox ? false : reopen.queue, output);
            });
          },
          [&](const sc::Edit& edit) { return edit_tracked_item(file, icebox, edit.id, edit.text); },
          [&](const sc::Clear&) { return clear_tracked_items(file, icebox); },
          [&](const sc::Reorder& reorder) { return reorder_tracked_items(file, icebox, split_reorder_ids(reorder.ids)); },
          [&](const sc::List&) { return list_tracked_items(file, icebox, output); },
          [&](const sc::ResolveGate& resolve) -> Status {
            if (icebox)
              return fail("tavrin icebox resolve-gate is not supported for parked work (requested gate type `" +
                          resolve.gate_type + "`)");
            return resolve_typed_gate_items(file, resolve.gate_type, output);
          },
          [&](const sc::SetGateType& set) -> Status {
            if (icebox)
              return fail("tavrin icebox set-gate-type is not supported for parked work (requested #" + set.id +
                          " -> " + set.gate_type + ")");
            return set_gate_type(file, set.id, set.gate_type, output);
          },
          [&](const sc::SetVerify& set) -> Status {
            if (icebox)
              return fail("tavrin icebox set-verify is not supported for parked work (requested #" + set.id + ")");
            return set_gate_verify(file, set.id, set.spec, output);
          },
      },
      subcommand);
}

Status run_command(const TrackedItemCommand& command, bool icebox, const CommandOutput& output) {
  // Refusals of the icebox come before anything is read or installed. A
  // subcommand that may change the document keeps it locked from the first
  // read to the last write, and is refused up front when the document may
  // not be written (a reap would otherwise fill the done archive first); a
  // listing only reads, and needs no lock folder.
  document::DocumentLock lock;
  if (!std::holds_alternative<subcommand::List>(command.subcommand)) {
    lock = TAVRIN_TRY(document::lock_document(command.file));
    TAVRIN_TRY(document::require_writable_document(command.file));
  }
  return with_backlog_command_effects(command_line_backlog_effects(), command.force_disk, [&]() {
    return run_subcommand(command.file, command.subcommand, icebox, output);
  });
}

struct GateResolution {
  std::string before;
  std::string after;
  std::vector<std::string> ids;
};

// The file's text with the gates of the type resolved in its backlog; no
// ids when the file cannot be read, does not parse or has none to resolve.
GateResolution plan_gate_resolution(const fs::path& file, std::string_view gate_type) {
  GateResolution plan;
  auto text = document::read_document_file(file);
  if (!text || !is_valid_utf8(*text)) return plan;
  auto components = element::parse_components(*text);
  if (!components) return plan;
  const element::Component* list = nullptr;
  for (const auto& component : *components) {
    if (component.name == "backlog" || component.name == "pending") {
      list = &component;
      break;
    }
  }
  if (!list) return plan;
  auto resolved = resolve_typed_gate(list->content(*text), gate_type);
  if (resolved.ids.empty()) return plan;
  plan.after = element::replace_byte_range(list->open_end, list->close_start, *text, resolved.body);
  plan.before = std::move(*text);
  plan.ids = std::move(resolved.ids);
  return plan;
}

bool is_markdown_file(const fs::path& path) {
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  return name.substr(dot + 1) == "md";
}

}  // namespace

Status backlog_command(const TrackedItemCommand& command, const CommandOutput& output) {
  return run_command(command, false, output);
}

Status icebox_command(const TrackedItemCommand& command, const CommandOutput& output) {
  return run_command(command, true, output);
}

Status run_backlog_subcommand(const fs::path& file, const TrackedItemSubcommand& subcommand,
                              const CommandOutput& output) {
  return run_subcommand(file, subcommand, false, output);
}

Status run_icebox_subcommand(const fs::path& file, const TrackedItemSubcommand& subcommand,
                             const CommandOutput& output) {
  return run_subcommand(file, subcommand, true, output);
}

std::vector<std::string> split_reorder_ids(std::string_view ids) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= ids.size()) {
    std::size_t comma = ids.find(',', at);
    if (comma == std::string_view::npos) comma = ids.size();
    const std::string_view piece = trim_ws(ids.substr(at, comma - at));
    if (!piece.empty()) out.emplace_back(piece);
    at = comma + 1;
  }
  return out;
}

Result<std::vector<review::ReviewListEntry>> review_list_items(const fs::path& file,
                                                               const review::ReviewListFilter& filter) {
  std::vector<review::ReviewListEntry> entries;
  TAVRIN_TRY(with_backlog_command_effects(command_line_backlog_effects(), false, [&]() -> Status {
    const std::string text = TAVRIN_TRY(backlog_effects_read(file, "review_list_items"));
    entries = TAVRIN_TRY(review::review_list_entries(text, filter));
    return {};
  }));
  return entries;
}

Result<ReviewUngateReport> review_ungate_tasks(const fs::path& file) {
  ReviewUngateReport report;
  const auto lock = TAVRIN_TRY(document::lock_document(file));
  TAVRIN_TRY(with_backlog_command_effects(command_line_backlog_effects(), false, [&]() -> Status {
    const std::string text = TAVRIN_TRY(backlog_effects_read(file, "review_ungate_tasks"));
    const auto components = TAVRIN_TRY(element::parse_components_or_error(text));
    std::vector<std::string> gated;
    std::string backlog_text;
    bool first_backlog = true;
    for (const auto& component : components) {
      if (component.name == "review") {
        for (const auto& item : tracked_items_with_text(component.content(text)).items) {
          if (item.state != ItemState::Gated) continue;
          std::string id = normalize_item_id(item.id);
          if (!id.empty()) gated.push_back(std::move(id));
        }
      } else if (component.name == "backlog" || component.name == "pending") {
        if (!first_backlog) backlog_text += '\n';
        backlog_text += component.content(text);
        first_backlog = false;
      }
    }
    report.scanned = gated.size();
    std::vector<std::string> handled, tasks;
    for (const auto& id : gated) {
      if (std::find(handled.begin(), handled.end(), id) != handled.end()) continue;
      handled.push_back(id);
      const std::string task = review::ungate_task_text(id);
      const std::string tag = "#" + id;
      bool covered = backlog_text.find(task) != std::string::npos;
      for (std::string_view line : split_lines(backlog_text))
        if (ascii_lower(line).find("ungate") != std::string::npos && line.find(tag) != std::string_view::npos)
          covered = true;
      if (covered) {
        report.skipped.push_back(id);
      } else {
        tasks.push_back(task);
        report.added.push_back(id);
      }
    }
    if (!tasks.empty()) TAVRIN_TRY(add_tracked_items(file, tasks, false, false));
    return {};
  }));
  return report;
}

Status review_list_command(const ReviewListCommand& command, const CommandOutput& output) {
  if (command.has_next && command.no_next) return fail("--has-next and --no-next cannot be used together");
  review::ReviewListFilter filter{command.gate_type, command.tag,
                                  command.has_next  ? review::NextFilter::HasNext
                                  : command.no_next ? review::NextFilter::NoNext
                                                    : review::NextFilter::Any};
  const auto entries = TAVRIN_TRY(review_list_items(command.file, filter));
  *output.out << (command.json ? review::render_review_list_json(entries) : review::render_review_list_text(entries));
  return {};
}

Status review_ungate_tasks_command(const ReviewUngateTasksCommand& command, const CommandOutput& output) {
  const auto report = TAVRIN_TRY(review_ungate_tasks(command.file));
  *output.out << "  scanned review: " << report.scanned << " gated item(s)\n"
              << "  added " << report.added.size() << " backlog ungate task(s)\n"
              << "  (skipped " << report.skipped.size() << " already-tracked)\n";
  return {};
}

Result<std::size_t> resolve_typed_gates(std::string_view gate_type, const fs::path& root, bool recursive,
                                        const CommandOutput& output) {
  std::size_t total = 0;
  std::vector<std::string> changed;
  std::set<fs::path> seen;
  std::vector<fs::path> stack{root};
  while (!stack.empty()) {
    const fs::path dir = stack.back();
    stack.pop_back();
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) continue;
    std::vector<fs::path> files;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) break;
      const auto& entry = *it;
      std::error_code type_ec;
      const auto status = entry.symlink_status(type_ec);
      if (type_ec) continue;
      const std::string name = entry.path().filename().string();
      if (fs::is_directory(status)) {
        if (recursive && !name.starts_with(".") && name != "target" && name != "node_modules")
          stack.push_back(entry.path());
        continue;
      }
      if (is_markdown_file(entry.path())) files.push_back(entry.path());
    }
    for (const auto& file : files) {
      // A file reached through several links is counted once.
      std::error_code real_ec;
      const fs::path real = fs::canonical(file, real_ec);
      if (real_ec || !seen.insert(real).second) continue;
      // Only a file with gates to resolve is locked (a lock file for every
      // Markdown file of the project would be clutter); it is read again
      // under the lock, so a change made in between is kept.
      if (plan_gate_resolution(file, gate_type).ids.empty()) continue;
      auto lock = document::lock_document(file);
      Status written;
      if (!lock) written = fail(std::move(lock).error());
      GateResolution resolved;
      if (written) {
        resolved = plan_gate_resolution(file, gate_type);
        if (resolved.ids.empty()) continue;
        written = document::write_document_file(file, resolved.before, resolved.after);
      }
      if (!written) {
        Error error = std::move(written).error();
        if (!changed.empty()) {
          std::string list_text;
          for (const auto& name : changed) list_text += (list_text.empty() ? "" : ", ") + name;
          error = std::move(error).context("resolve-gate stopped after changing: " + list_text);
        }
        return fail(std::move(error));
      }
      std::string ids;
      for (const auto& id : resolved.ids) ids += (ids.empty() ? "" : ", ") + id;
      *output.err << "[resolve-gate] " << file.string() << ": resolved " << resolved.ids.size()
                  << " item(s): " << ids << "\n";
      changed.push_back(file.string());
      total += resolved.ids.size();
    }
  }
  return total;
}

Status resolve_gate_command(const ResolveGateCommand& command, const fs::path& current_dir,
                            const CommandOutput& output) {
  fs::path root = current_dir;
  bool recursive = true;
  if (command.scope) {
    root = *command.scope;
  } else if (auto project = document::find_project_root(current_dir)) {
    root = *project;
  } else {
    // Outside any project only the current folder is looked at, never the
    // whole tree below it (which may be a home directory).
    recursive = false;
  }
  const std::size_t total = TAVRIN_TRY(resolve_typed_gates(command.gate_type, root, recursive, output));
  if (total > 0)
    *output.err << "[resolve-gate] resolved " << total << " total [/" << command.gate_type << "] item(s)\n";
  else
    *output.err << "[resolve-gate] no [/" << command.gate_type << "] items found under " << root.string() << "\n";
  return {};
}

}  // namespace tavrin::backlog
