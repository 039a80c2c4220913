#include "cli/help.hpp"

#include <algorithm>

#include "cli/parser.hpp"

namespace tavrin::cli {
namespace {

constexpr std::string_view kHelpCommandAbout = "Print this message or the help of the given subcommand(s)";
constexpr size_t kTab = 2;

// The commands from the root down to `path`; the path names are declared
// names, so every step is found.
std::vector<Command> resolve(const Command& root, const std::vector<std::string_view>& path) {
  std::vector<Command> chain{root};
  for (auto name : path) {
    std::optional<Command> next;
    for (const auto& sub : chain.back().subcommands())
      if (sub.name() == name) next = sub;
    if (!next) break;
    chain.push_back(*next);
  }
  return chain;
}

std::string command_path_text(const std::vector<Command>& chain) {
  std::string out;
  for (const auto& c : chain) {
    if (!out.empty()) out += ' ';
    out += c.name();
  }
  return out;
}

bool has_long_help(const Command& cmd) {
  if (!cmd.long_about().empty()) return true;
  return std::any_of(cmd.args().begin(), cmd.args().end(), [](const Arg& a) {
    return !a.hidden() && (!a.long_help().empty() || !a.choice_help().empty());
  });
}

std::string join(NameList names, std::string_view sep) {
  std::string out;
  for (auto n : names) {
    if (!out.empty()) out += sep;
    out += n;
  }
  return out;
}

// The list of values with their help, as the long form shows it.
std::string possible_values_block(const Arg& arg) {
  size_t longest = 0;
  for (auto name : arg.choices()) longest = std::max(longest, name.size());
  std::string out = "Possible values:";
  for (size_t i = 0; i < arg.choices().size(); ++i) {
    std::string_view name = arg.choices()[i];
    out += "\n- " + std::string(name) + ":";
    std::string_view help = i < arg.choice_help().size() ? arg.choice_help()[i] : std::string_view();
    if (!help.empty()) out += std::string(longest - name.size() + 1, ' ') + std::string(help);
  }
  return out;
}

// The bracketed notes after an argument's help; the long form lists the
// values of a set that describes them in a block of their own.
std::string spec_values(const Arg& arg, bool long_form) {
  std::vector<std::string> parts;
  if (auto value = arg.default_value(); value && arg.form() != Form::kFlag)
    parts.push_back("[default: " + std::string(*value) + "]");
  if (arg.kind() == ValueKind::kChoice && !arg.choices().empty() && !(long_form && !arg.choice_help().empty()))
    parts.push_back("[possible values: " + join(arg.choices(), ", ") + "]");
  if (!arg.visible_aliases().empty()) parts.push_back("[aliases: " + join(arg.visible_aliases(), ", ") + "]");
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += ' ';
    out += p;
  }
  return out;
}

// One entry of the Arguments or Options section.
struct Entry {
  std::string left;     // "  -h, --help" style, without trailing spaces
  size_t display = 0;   // width counted for alignment
  bool short_only = false;
  bool counts_for_width = true;
  std::string help;
};

std::string option_left(const Arg& arg) {
  std::string out(kTab, ' ');
  std::string lng = long_name(arg);
  if (arg.short_name() != 0) {
    out += '-';
    out += arg.short_name();
    if (!lng.empty()) out += ", ";
  } else if (!lng.empty()) {
    out += "    ";
  }
  if (!lng.empty()) out += usage_form(arg);
  else if (arg.takes_value()) out += usage_form(arg).substr(2);  // "-x <X>" minus the "-x"
  return out;
}

void write_entries(std::string& out, std::string_view heading, const std::vector<Entry>& entries, bool long_form) {
  if (entries.empty()) return;
  out += '\n';
  out += heading;
  out += ":\n";
  size_t longest = 0;
  for (const auto& e : entries)
    if (e.counts_for_width) longest = std::max(longest, e.display);
  bool first = true;
  for (const auto& e : entries) {
    if (long_form) {
      if (!first) out += '\n';
      first = false;
      out += e.left;
      out += '\n';
      if (!e.help.empty()) {
        size_t start = 0;
        while (start <= e.help.size()) {
          size_t nl = e.help.find('\n', start);
          std::string_view line = std::string_view(e.help).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
          if (!line.empty()) out += std::string(10, ' ');
          out += line;
          out += '\n';
          if (nl == std::string::npos) break;
          start = nl + 1;
        }
      }
      continue;
    }
    out += e.left;
    if (!e.help.empty()) {
      size_t pad = longest + kTab - std::min(longest + kTab, e.display) + (e.short_only ? 4 : 0);
      out += std::string(pad, ' ');
      out += e.help;
    }
    out += '\n';
  }
}

std::string arg_help_text(const Arg& arg, bool long_form) {
  std::string text(long_form && !arg.long_help().empty() ? arg.long_help() : arg.help());
  std::string notes = spec_values(arg, long_form);
  if (!notes.empty()) {
    if (!text.empty()) text += long_form ? "\n\n" : " ";
    text += notes;
  }
  if (long_form && arg.kind() == ValueKind::kChoice && !arg.choice_help().empty()) {
    if (!text.empty()) text += "\n\n";
    text += possible_values_block(arg);
  }
  return text;
}

}  // namespace

std::string long_name(const Arg& arg) {
  if (arg.is_positional() || arg.no_long()) return {};
  if (!arg.long_name().empty()) return std::string(arg.long_name());
  std::string out(arg.id());
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

std::string value_name(const Arg& arg) {
  if (!arg.value_name().empty()) return std::string(arg.value_name());
  std::string out(arg.id());
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
  return out;
}

std::string usage_form(const Arg& arg) {
  std::string vn = value_name(arg);
  switch (arg.form()) {
    case Form::kPositional:
      return (arg.required() ? "<" : "[") + vn + (arg.required() ? ">" : "]");
    case Form::kPositionalList:
      return (arg.required() ? "<" : "[") + vn + (arg.required() ? ">..." : "]...");
    default:
      break;
  }
  std::string lng = long_name(arg);
  std::string head = lng.empty() ? std::string("-") + arg.short_name() : "--" + lng;
  switch (arg.form()) {
    case Form::kFlag:
      return head;
    case Form::kOptionalValue:
      return head + " [<" + vn + ">]";
    case Form::kPair: {
      std::string second = arg.second_value_name().empty() ? vn : std::string(arg.second_value_name());
      return head + " <" + vn + "> <" + second + ">";
    }
    default:
      return head + " <" + vn + ">";
  }
}

std::string usage_line(const Command& root, const std::vector<std::string_view>& path) {
  auto chain = resolve(root, path);
  const Command cmd = chain.back();
  std::string head = command_path_text(chain);
  std::string common;
  bool any_option = std::any_of(cmd.args().begin(), cmd.args().end(),
                                [](const Arg& a) { return !a.is_positional() && !a.hidden(); });
  if (any_option || cmd.accepts_anything()) common += " [OPTIONS]";
  for (const auto& arg : cmd.args())
    if (!arg.is_positional() && arg.required() && !arg.hidden()) common += " " + usage_form(arg);
  std::string positionals;
  for (const auto& arg : cmd.args())
    if (arg.is_positional() && !arg.hidden()) positionals += " " + usage_form(arg);
  if (cmd.accepts_anything()) positionals += " [ARGS]...";
  std::string out = "Usage: " + head + common + positionals;
  if (!cmd.subcommands().empty()) {
    // The nested command follows the command's own positionals.
    out += cmd.subcommand_mode() == Subcommands::kOptional ? " [COMMAND]" : " <COMMAND>";
  }
  return out;
}

std::string render_help(const Command& root, const std::vector<std::string_view>& path, bool long_form) {
  auto chain = resolve(root, path);
  const Command cmd = chain.back();
  bool has_long = has_long_help(cmd);
  long_form = long_form && has_long;

  std::string out;
  std::string_view about = long_form && !cmd.long_about().empty() ? cmd.long_about() : cmd.about();
  if (!about.empty()) {
    out += about;
    out += "\n\n";
  }
  out += usage_line(root, path);
  out += '\n';

  if (!cmd.subcommands().empty()) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& sub : cmd.subcommands()) {
      if (sub.hidden()) continue;
      std::string text(sub.about());
      if (!sub.visible_aliases().empty()) text += " [aliases: " + join(sub.visible_aliases(), ", ") + "]";
      rows.emplace_back(std::string(sub.name()), text);
    }
    rows.emplace_back("help", std::string(kHelpCommandAbout));
    size_t longest = 0;
    for (const auto& r : rows) longest = std::max(longest, r.first.size());
    out += "\nCommands:\n";
    for (const auto& [name, text] : rows) {
      out += std::string(kTab, ' ') + name + std::string(longest + kTab - name.size(), ' ') + text + '\n';
    }
  }

  std::vector<Entry> arguments;
  for (const auto& arg : cmd.args()) {
    if (!arg.is_positional() || arg.hidden()) continue;
    Entry e;
    e.left = std::string(kTab, ' ') + usage_form(arg);
    e.display = usage_form(arg).size();
    e.help = arg_help_text(arg, long_form);
    arguments.push_back(e);
  }
  if (cmd.accepts_anything()) arguments.push_back(Entry{"  [ARGS]...", 10, false, true, "Arguments of this command"});
  write_entries(out, "Arguments", arguments, long_form);

  std::vector<Entry> options;
  for (const auto& arg : cmd.args()) {
    if (arg.is_positional() || arg.hidden()) continue;
    Entry e;
    e.left = option_left(arg);
    bool short_only = long_name(arg).empty();
    e.short_only = short_only;
    e.display = short_only ? e.left.size() - kTab : e.left.size() - kTab - 4;
    e.counts_for_width = arg.takes_value() || !short_only;
    e.help = arg_help_text(arg, long_form);
    options.push_back(e);
  }
  std::string help_text = "Print help";
  if (has_long) help_text += long_form ? " (see a summary with '-h')" : " (see more with '--help')";
  options.push_back(Entry{"  -h, --help", 6, false, true, help_text});
  if (!cmd.version().empty()) options.push_back(Entry{"  -V, --version", 9, false, true, "Print version"});
  write_entries(out, "Options", options, long_form);
  return out;
}

ExitRequest usage_error(const Command& root, const std::vector<std::string_view>& path,
                        const std::string& message) {
  ExitRequest exit;
  exit.status = 2;
  exit.to_stdout = false;
  exit.text = "error: " + message + "\n\n" + usage_line(root, path) + "\n\nFor more information, try '--help'.\n";
  return exit;
}

}  // namespace tavrin::cli
