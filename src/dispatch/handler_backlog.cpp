#include "dispatch/handler_backlog.hpp"

#include <filesystem>
#include <system_error>

#include "tavrin-element-backlog-io/backlog_command.hpp"

namespace tavrin::commands::handlers {
namespace {

namespace sub = tavrin::backlog::subcommand;

// The parsed subcommand as the tracked-work library names it.
tavrin::backlog::TrackedItemSubcommand to_library(const TrackedItemCommand& command) {
  struct Convert {
    tavrin::backlog::TrackedItemSubcommand operator()(const tracked::Add& a) const { return sub::Add{a.item}; }
    tavrin::backlog::TrackedItemSubcommand operator()(const tracked::AddGated& a) const { return sub::AddGated{a.item}; }
    tavrin::backlog::TrackedItemSubcommand operator()(const tracked::Remove& a) const {
      return sub::Remove{a.target, a.contains};
    }
    tavrin::backlog::TrackedItemSubcommand operator()(const tracked::Reap&) const { return sub::Reap{}; }
    tavrin::backlog::TrackedItemSubcommand operator()(const tracked::Backfill&) const { return sub::Backfill{}; }
    tavrin::backlog::TrackedItemSubcommand operator()(const tracked::Done& a) const { return sub::Done{a.id}; }
    tavrin::backlog::TrackedItemSubcommand operator()(const tracked::Reopen& a) const { return sub::Reopen{a.id, a.queue}; }
    tavrin::backlog::TrackedItemSubcommand operator()(const tracked::Edit& a) const { return sub::Edit{a.id, a.text}; }
    tavrin::backlog::TrackedItemSubcommand operator()(const tracked::Clear&) const { return sub::Clear{}; }
    tavrin::backlog::TrackedItemSubcommand operator()(const tracked::Reorder& a) const { return sub::Reorder{a.ids}; }
    tavrin::backlog::TrackedItemSubcommand operator()(const tracked::List&) const { return sub::List{}; }
    tavrin::backlog::TrackedItemSubcommand operator()(const tracked::ResolveGate& a) const {
      return sub::ResolveGate{a.gate_type};
    }
    tavrin::backlog::TrackedItemSubcommand operator()(const tracked::SetGateType& a) const {
      return sub::SetGateType{a.id, a.gate_type};
    }
    tavrin::backlog::TrackedItemSubcommand operator()(const tracked::SetVerify& a) const {
      return sub::SetVerify{a.id, a.spec};
    }
  };
  return std::visit(Convert{}, command);
}

}  // namespace

Status backlog_command(const Backlog& args) {
  return tavrin::backlog::backlog_command({args.file, args.force_disk, to_library(args.command)});
}

Status icebox_command(const Icebox& args) {
  return tavrin::backlog::icebox_command({args.file, args.force_disk, to_library(args.command)});
}

Result<UngateCounts> review_ungate_tasks(const std::string& file) {
  auto report = TAVRIN_TRY(tavrin::backlog::review_ungate_tasks(file));
  return UngateCounts{report.scanned, report.added.size(), report.skipped.size()};
}

Result<std::vector<ReviewListItem>> review_list_items(const review::List& args) {
  tavrin::review::ReviewListFilter filter;
  filter.gate_type = args.gate_type;
  filter.tag = args.tag;
  if (args.has_next) filter.next = tavrin::review::NextFilter::HasNext;
  if (args.no_next) filter.next = tavrin::review::NextFilter::NoNext;
  auto entries = TAVRIN_TRY(tavrin::backlog::review_list_items(args.file, filter));
  std::vector<ReviewListItem> items;
  for (auto& e : entries) items.push_back({e.id, e.gate_type, e.tags, e.next, e.summary});
  return items;
}

Status resolve_gate_command(const std::string& gate_type, const std::optional<std::string>& scope) {
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) return fail(Error(ec.message()).context("failed to read the current folder"));
  tavrin::backlog::ResolveGateCommand command{gate_type, std::nullopt};
  if (scope) command.scope = std::filesystem::path(*scope);
  return tavrin::backlog::resolve_gate_command(command, cwd);
}

}  // namespace tavrin::commands::handlers
