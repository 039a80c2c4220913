// Rows of the reading, archive, memory, compaction, orchestration and jobs
// commands (`read` to `jobs`).

#include "app/inline_rows.hpp"
#include "dispatch/dispatch_rows.hpp"
#include "dispatch/handler_controller_launch.hpp"
#include "dispatch/handler_document_utilities.hpp"
#include "dispatch/handler_editor_integrations.hpp"
#include "dispatch/handler_jobs.hpp"
#include "dispatch/handler_markdown.hpp"
#include "dispatch/handler_memory.hpp"
#include "dispatch/handler_orchestration.hpp"
#include "dispatch/handler_start_runtime.hpp"
#include "dispatch/handler_state_db.hpp"
#include "dispatch/handler_watch_plan_stream.hpp"
#include "dispatch/output.hpp"
#include "dispatch/rows.hpp"
#include "dispatch/row_decisions.hpp"

namespace tavrin::commands::rows {

using frontmatter::Config;
namespace h = handlers;

Status run_row(const Read& args, const Config&) { return h::read_command(args.file, args.component); }

Status run_row(const ResponseToc& args, const Config&) { return h::response_toc_live_entries(args); }

Status run_row(const ResponseFetch& args, const Config&) { return h::response_fetch_live_sections(args); }

Status run_row(const ArchiveIndex& args, const Config&) { return h::archive_index_command(args.file, args.rebuild); }

Status run_row(const ArchiveSearch& args, const Config&) { return h::run_archive_search(args); }

Status run_row(const Memory& args, const Config&) {
  if (auto* index = std::get_if<memory::Index>(&args.command)) return h::memory_index_command(*index);
  return h::memory_search_command(std::get<memory::Search>(args.command));
}

Status run_row(const Compact& args, const Config&) { return h::compact_start(args); }

Status run_row(const Convert& args, const Config&) { return h::convert_command(args); }

Status run_row(const ResumeId& args, const Config&) {
  std::string id = trimmed(args.id);
  if (id.empty()) return fail("conversation id must not be empty");
  bool changed = TAVRIN_TRY(h::resume_id_command(args.file, id));
  if (changed)
    print_line("recorded resume id " + id + " for " + lossy_text(args.file));
  else
    print_line(lossy_text(args.file) + " already resumes " + id);
  return {};
}

Status run_row(const Mode& args, const Config&) { return h::mode_command(args.file, args.set); }

Status run_row(const Claims&, const Config&) { return app::run_claims_row(); }

Status run_row(const Parallel& args, const Config& config) { return h::parallel_command(args, config); }

Status run_row(const Orchestrate& args, const Config& config) {
  return h::orchestrate_command(args, config, /*called_by_parallel=*/false);
}

Status run_row(const Autoclaim&, const Config&) { return h::autoclaim_command(); }

Status run_row(const TurnStatus& args, const Config&) {
  struct Row {
    Status operator()(const turn_status::Active&) const { return h::turn_status_marker(true); }
    Status operator()(const turn_status::Idle&) const { return h::turn_status_marker(false); }
    Status operator()(const turn_status::Install& a) const { return h::install_turn_status_hooks(a); }
  };
  return std::visit(Row{}, args.command);
}

Status run_row(const Plan& args, const Config&) { return h::plan_command(args.file); }

Status run_row(const Jobs& args, const Config&) {
  struct Row {
    Status operator()(const jobs::Create& a) const { return h::jobs_create_command(a); }
    Status operator()(const jobs::List& a) const { return h::jobs_list_command(a.file, a.json); }
    Status operator()(const jobs::Status& a) const { return h::jobs_status_command(a.file, a.json); }
    Status operator()(const jobs::Collect& a) const { return h::jobs_collect_command(a); }
  };
  return std::visit(Row{}, args.command);
}

}  // namespace tavrin::commands::rows
