// Rows of the maintenance, installation and reliable-sync status commands
// (`upgrade` to `commands`).

#include <algorithm>

#include "app/inline_rows.hpp"
#include "dispatch/dispatch_rows.hpp"
#include "dispatch/handler_components.hpp"
#include "dispatch/handler_controller_server.hpp"
#include "dispatch/handler_document_utilities.hpp"
#include "dispatch/handler_editor_integrations.hpp"
#include "dispatch/handler_reports.hpp"
#include "dispatch/handler_workflow.hpp"
#include "dispatch/output.hpp"
#include "dispatch/project_scope.hpp"
#include "dispatch/rows.hpp"
#include "dispatch/row_decisions.hpp"

namespace tavrin::commands::rows {

using frontmatter::Config;
namespace h = handlers;

namespace {

nlohmann::ordered_json reliable_sync_json(const h::ReliableSyncStatusReport& report) {
  nlohmann::ordered_json paths = nlohmann::ordered_json::object();
  for (const auto& [hash, path] : report.plane_open_paths) paths[hash] = path;
  nlohmann::ordered_json registrations = nlohmann::ordered_json::array();
  for (const auto& r : report.registrations) {
    nlohmann::ordered_json item;
    item["document_hash"] = r.document_hash;
    item["pid"] = r.pid;
    item["path"] = r.path;
    item["editor_id"] = r.editor_id;
    item["editor_kind"] = r.editor_kind;
    item["editor_version"] = r.editor_version;
    item["capabilities"] = r.capabilities;
    item["timestamp_ms"] = r.timestamp_ms;
    registrations.push_back(std::move(item));
  }
  nlohmann::ordered_json pids = nlohmann::ordered_json::object();
  for (const auto& [hash, list] : report.per_doc_pids) pids[hash] = list;
  nlohmann::ordered_json out;
  out["plane_open_docs"] = report.plane_open_docs;
  out["plane_open_paths"] = std::move(paths);
  out["plane_live_docs"] = report.plane_live_docs;
  out["registrations"] = std::move(registrations);
  out["registry_open_docs"] = report.registry_open_docs;
  out["per_doc_pids"] = std::move(pids);
  return out;
}

template <typename Pairs>
auto find_value(const Pairs& pairs, const std::string& key) -> decltype(&pairs.front().second) {
  for (const auto& [k, v] : pairs)
    if (k == key) return &v;
  return nullptr;
}

void print_reliable_sync_text(const h::ReliableSyncStatusReport& report) {
  print_line("authority: Quenlet current + reliable-sync");
  print_line("plane open docs (" + std::to_string(report.plane_open_docs.size()) + "):");
  for (const auto& hash : report.plane_open_docs) {
    bool live = std::find(report.plane_live_docs.begin(), report.plane_live_docs.end(), hash) !=
                report.plane_live_docs.end();
    std::string marker = live ? "live" : "not-live";
    marker.resize(8, ' ');
    std::string pids = "[";
    if (const auto* list = find_value(report.per_doc_pids, hash)) {
      for (size_t i = 0; i < list->size(); ++i) pids += (i ? ", " : "") + std::to_string((*list)[i]);
    }
    pids += "]";
    const auto* path = find_value(report.plane_open_paths, hash);
    print_line("  " + marker + "  pids=" + pids + "  " + (path ? *path : std::string("<registration pending>")));
  }
  print_line("live editor registrations (" + std::to_string(report.registrations.size()) + "):");
  for (const auto& r : report.registrations)
    print_line("  " + r.editor_id + " pid=" + std::to_string(r.pid) + " " + r.editor_kind + " " + r.editor_version +
               " " + r.path);
  print_line("in-memory registry open docs — secondary, empty right after a recycle (" +
             std::to_string(report.registry_open_docs.size()) + "):");
  for (const auto& doc : report.registry_open_docs) print_line("  " + doc);
}

}  // namespace

Status run_row(const Upgrade&, const Config&) { return h::upgrade_command(); }

Status run_row(const Annotate& args, const Config&) { return h::annotate_command(args); }

Status run_row(const Undo& args, const Config&) { return h::undo_command(args.file); }

Status run_row(const Extract& args, const Config&) { return h::extract_command(args); }

Status run_row(const Transfer& args, const Config&) {
  std::optional<std::vector<std::string>> items;
  if (args.items) items = transfer_items(*args.items);
  return h::transfer_command(args, items);
}

Status run_row(const Rename& args, const Config&) { return h::rename_command(args.old_path, args.new_path); }

Status run_row(const Migrate& args, const Config&) { return h::migrate_command(args); }

Status run_row(const Terminal& args, const Config&) { return h::terminal_command(args.file, args.session); }

Status run_row(const Boundary& args, const Config&) { return h::boundary_insert(args.file, args.component); }

Status run_row(const Notify& args, const Config&) { return h::notify_command(args); }

Status run_row(const LibPath&, const Config&) { return app::run_lib_path_row(); }

Status run_row(const GcLibs& args, const Config&) { return h::gc_libs_command(args.target_dir); }

Status run_row(const LibInstall& args, const Config&) { return h::lib_install_command(args); }

Status run_row(const BinaryInstall& args, const Config&) {
  std::string target = args.target_dir ? *args.target_dir : TAVRIN_TRY(h::resolve_install_bin_dir());
  return h::binary_install_command(args.source, target);
}

Status run_row(const ReliableSyncStatus& args, const Config&) {
  std::string root = args.project_root ? *args.project_root : TAVRIN_TRY(project_root_or_cwd());
  h::ReliableSyncStatusReport report = TAVRIN_TRY(h::reliable_sync_status_query(root));
  if (args.json) return print_json(reliable_sync_json(report));
  print_reliable_sync_text(report);
  return {};
}

Status run_row(const SelfInstall& args, const Config&) { return h::self_install_command(args); }

Status run_row(const Commands&, const Config&) { return h::commands_command(); }

}  // namespace tavrin::commands::rows
