#include "commands/availability.hpp"

#include <algorithm>
#include <type_traits>

#include "commands/tree.hpp"

namespace tavrin::commands {
namespace {

// The commands whose rows do their whole work in this build.
constexpr std::string_view kAvailable[] = {"claims", "lib-path", "outline", "archive-index", "archive-search",
                                            "session", "session set", "resolve-gate", "mode", "convert"};
// Groups every nested command of which is answered.
constexpr std::string_view kAvailableGroups[] = {"backlog", "icebox", "review"};

bool is_available(const std::string& path) {
  if (std::find(std::begin(kAvailable), std::end(kAvailable), path) != std::end(kAvailable)) return true;
  std::string_view top = std::string_view(path).substr(0, path.find(' '));
  return path.find(' ') != std::string::npos &&
         std::find(std::begin(kAvailableGroups), std::end(kAvailableGroups), top) != std::end(kAvailableGroups);
}

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename Record>
void append_path(const Record& record, std::string& out) {
  if (!out.empty()) out += ' ';
  out += Record::kName;
  if constexpr (requires { record.command; }) {
    using Nested = std::remove_cvref_t<decltype(record.command)>;
    if constexpr (IsOptional<Nested>::value) {
      if (record.command) std::visit([&](const auto& sub) { append_path(sub, out); }, *record.command);
    } else {
      std::visit([&](const auto& sub) { append_path(sub, out); }, record.command);
    }
  }
}

void collect(const cli::Command& command, const std::string& prefix, std::vector<std::string>& out) {
  for (const auto& sub : command.subcommands()) {
    std::string path = prefix.empty() ? std::string(sub.name()) : prefix + " " + std::string(sub.name());
    if (sub.subcommands().empty() || sub.subcommand_mode() == cli::Subcommands::kOptional) {
      if (!is_available(path)) out.push_back(path);
    }
    collect(sub, path, out);
  }
}

}  // namespace

std::string command_path(const CliCommand& command) {
  std::string out;
  std::visit([&](const auto& record) { append_path(record, out); }, command);
  return out;
}

std::vector<std::string> not_available_commands() {
  std::vector<std::string> out;
  collect(build_cli_command(), "", out);
  return out;
}

std::string not_available_markdown() {
  std::string out;
  std::string line;
  for (const auto& path : not_available_commands()) {
    std::string entry = "`" + path + "`";
    if (!line.empty() && line.size() + entry.size() + 2 > 78) {
      out += line + ",\n";
      line.clear();
    }
    if (!line.empty()) line += ", ";
    line += entry;
  }
  if (!line.empty()) out += line + "\n";
  return out;
}

}  // namespace tavrin::commands
