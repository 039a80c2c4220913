#include "cli/parser.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "cli/help.hpp"
#include "tavrin-base/utf8.hpp"

namespace tavrin::cli {
namespace {

bool starts_with_hyphen(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

// Reading of a 64-bit unsigned number with the reasons a user sees.
std::optional<std::string> check_unsigned(std::string_view value) {
  std::string_view digits = value;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (value.empty()) return "cannot parse integer from empty string";
  if (digits.empty()) return "invalid digit found in string";
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return "invalid digit found in string";
  uint64_t parsed = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  if (ec == std::errc::result_out_of_range) return "number too large to fit in target type";
  return std::nullopt;
}

class Parser {
 public:
  Parser(const Command& root, const std::vector<std::string>& argv) : root_(root), argv_(argv) {}

  ParseOutcome run() {
    Matches matches(root_);
    std::vector<std::string_view> path;
    if (auto exit = parse_command(root_, matches, path, 1)) return std::move(*exit);
    return matches;
  }

 private:
  using Exit = std::optional<ExitRequest>;

  ExitRequest error(const std::vector<std::string_view>& path, const std::string& message) const {
    return usage_error(root_, path, message);
  }

  ExitRequest help(const std::vector<std::string_view>& path, bool long_form, bool as_error = false) const {
    ExitRequest exit;
    exit.status = as_error ? 2 : 0;
    exit.to_stdout = !as_error;
    exit.text = render_help(root_, path, long_form);
    return exit;
  }

  static std::optional<Arg> find_long(const Command& cmd, std::string_view name) {
    for (const auto& arg : cmd.args()) {
      if (arg.is_positional()) continue;
      if (!arg.no_long() && long_name(arg) == name) return arg;
      for (auto alias : arg.visible_aliases())
        if (alias == name) return arg;
      for (auto alias : arg.hidden_aliases())
        if (alias == name) return arg;
    }
    return std::nullopt;
  }

  static std::optional<Arg> find_short(const Command& cmd, char c) {
    for (const auto& arg : cmd.args())
      if (!arg.is_positional() && arg.short_name() == c) return arg;
    return std::nullopt;
  }

  static std::optional<Command> find_subcommand(const Command& cmd, std::string_view name) {
    for (const auto& sub : cmd.subcommands()) {
      if (sub.name() == name) return sub;
      for (auto alias : sub.visible_aliases())
        if (alias == name) return sub;
      for (auto alias : sub.hidden_aliases())
        if (alias == name) return sub;
    }
    return std::nullopt;
  }

  // Checks one value against its kind; the error names the argument.
  Exit check_value(const std::vector<std::string_view>& path, const Arg& arg, std::string_view value) const {
    std::optional<std::string> reason;
    if (arg.kind() != ValueKind::kPath && !is_valid_utf8(value))
      return error(path, "invalid UTF-8 was detected in one or more arguments");
    switch (arg.kind()) {
      case ValueKind::kText:
      case ValueKind::kPath:
        break;
      case ValueKind::kUnsigned:
        reason = check_unsigned(value);
        break;
      case ValueKind::kChoice:
        if (std::find(arg.choices().begin(), arg.choices().end(), value) == arg.choices().end() &&
            std::find(arg.hidden_choices().begin(), arg.hidden_choices().end(), value) == arg.hidden_choices().end()) {
          std::string list;
          for (auto c : arg.choices()) {
            if (!list.empty()) list += ", ";
            list += c;
          }
          return error(path, "invalid value '" + std::string(value) + "' for '" + usage_form(arg) +
                                 "'\n  [possible values: " + list + "]");
        }
        break;
      case ValueKind::kCustom:
        if (auto check = arg.validate()) reason = check(value);
        break;
    }
    if (reason)
      return error(path, "invalid value '" + std::string(value) + "' for '" + usage_form(arg) + "': " + *reason);
    return std::nullopt;
  }

  Exit record_occurrence(const std::vector<std::string_view>& path, Matches& m, const Arg& arg) const {
    ArgValues& values = m.values_for(arg.id());
    bool single = arg.form() == Form::kFlag || arg.form() == Form::kOption || arg.form() == Form::kOptionalValue ||
                  arg.form() == Form::kPositional;
    if (single && values.occurrences > 0)
      return error(path, "the argument '" + usage_form(arg) + "' cannot be used multiple times");
    ++values.occurrences;
    return std::nullopt;
  }

  Exit add_value(const std::vector<std::string_view>& path, Matches& m, const Arg& arg, std::string_view value) const {
    if (auto exit = check_value(path, arg, value)) return exit;
    m.values_for(arg.id()).values.emplace_back(value);
    return std::nullopt;
  }

  // An option given with `attached` (after '=' or in a short cluster) or
  // taking its values from the following words. Advances `i` past them.
  Exit take_option(const std::vector<std::string_view>& path, Matches& m, const Arg& arg,
                   std::optional<std::string_view> attached, size_t& i) const {
    if (auto exit = record_occurrence(path, m, arg)) return exit;
    auto next_is_value = [&](size_t at) { return at < argv_.size() && !starts_with_hyphen(argv_[at]) && !after_dashes_; };
    switch (arg.form()) {
      case Form::kFlag:
        if (attached)
          return error(path, "unexpected value '" + std::string(*attached) + "' for '" + usage_form(arg) +
                                 "' found; no more were expected");
        return std::nullopt;
      case Form::kOptionalValue:
        if (attached) return add_value(path, m, arg, *attached);
        if (next_is_value(i + 1)) return add_value(path, m, arg, argv_[++i]);
        m.values_for(arg.id()).values.emplace_back(arg.default_missing());
        return std::nullopt;
      case Form::kOption:
      case Form::kRepeated:
        if (attached) return add_value(path, m, arg, *attached);
        if (!next_is_value(i + 1))
          return error(path, "a value is required for '" + usage_form(arg) + "' but none was supplied");
        return add_value(path, m, arg, argv_[++i]);
      case Form::kPair: {
        std::vector<std::string_view> got;
        if (attached) got.push_back(*attached);
        while (got.size() < 2 && next_is_value(i + 1)) got.push_back(argv_[++i]);
        if (got.size() < 2) {
          if (got.empty())
            return error(path, "a value is required for '" + usage_form(arg) + "' but none was supplied");
          return error(path, "2 values required for '" + usage_form(arg) + "' but 1 was provided");
        }
        for (auto v : got)
          if (auto exit = add_value(path, m, arg, v)) return exit;
        return std::nullopt;
      }
      case Form::kPositional:
      case Form::kPositionalList:
        break;
    }
    return std::nullopt;
  }

  // Checks run once all words of a command are read.
  Exit finish_command(const Command& cmd, Matches& m, const std::vector<std::string_view>& path) const {
    for (const auto& arg : cmd.args()) {
      if (!m.present(arg.id())) continue;
      for (auto other : arg.conflicts_with()) {
        if (!m.present(other)) continue;
        std::optional<Arg> o;
        for (const auto& a : cmd.args())
          if (a.id() == other) o = a;
        return error(path, "the argument '" + usage_form(arg) + "' cannot be used with '" +
                               (o ? usage_form(*o) : std::string(other)) + "'");
      }
    }
    std::vector<std::string> missing;
    auto is_missing = [&](const Arg& arg) {
      return !m.present(arg.id()) && !arg.default_value().has_value();
    };
    for (const auto& arg : cmd.args())
      if (arg.required() && is_missing(arg)) missing.push_back(usage_form(arg));
    for (const auto& arg : cmd.args()) {
      if (!m.present(arg.id())) continue;
      for (auto needed : arg.requires_args())
        for (const auto& a : cmd.args())
          if (a.id() == needed && is_missing(a) &&
              std::find(missing.begin(), missing.end(), usage_form(a)) == missing.end())
            missing.push_back(usage_form(a));
    }
    if (!missing.empty()) {
      std::string message = "the following required arguments were not provided:";
      for (const auto& name : missing) message += "\n  " + name;
      return error(path, message);
    }
    for (const auto& arg : cmd.args()) {
      if (m.present(arg.id()) || !arg.default_value()) continue;
      ArgValues& values = m.values_for(arg.id());
      values.values.emplace_back(*arg.default_value());
      values.from_default = true;
    }
    return std::nullopt;
  }

  Exit help_command(const Command& cmd, std::vector<std::string_view> path, size_t i) const {
    Command current = cmd;
    for (; i < argv_.size(); ++i) {
      std::optional<Command> sub = find_subcommand(current, argv_[i]);
      if (!sub) return error(path, "unrecognized subcommand '" + argv_[i] + "'");
      path.push_back(sub->name());
      current = *sub;
    }
    return help(path, true);
  }

  Exit parse_command(const Command& cmd, Matches& m, std::vector<std::string_view>& path, size_t i) {
    const size_t first = i;
    size_t positional_index = 0;
    std::vector<Arg> positionals;
    for (const auto& arg : cmd.args())
      if (arg.is_positional()) positionals.push_back(arg);

    for (; i < argv_.size(); ++i) {
      const std::string& word = argv_[i];
      if (!after_dashes_ && (word == "--help" || word == "-h"))
        return help(path, word == "--help");
      if (!after_dashes_ && !cmd.version().empty() && (word == "--version" || word == "-V")) {
        ExitRequest exit;
        exit.to_stdout = true;
        exit.text = std::string(root_.name()) + " " + std::string(cmd.version()) + "\n";
        return exit;
      }
      if (cmd.accepts_anything()) {
        m.raw_words().push_back(word);
        continue;
      }
      if (!after_dashes_ && word == "--") {
        after_dashes_ = true;
        continue;
      }
      if (!after_dashes_ && word.size() > 2 && word.starts_with("--")) {
        std::string_view body = std::string_view(word).substr(2);
        std::optional<std::string_view> attached;
        if (auto eq = body.find('='); eq != std::string_view::npos) {
          attached = body.substr(eq + 1);
          body = body.substr(0, eq);
        }
        std::optional<Arg> arg = find_long(cmd, body);
        if (!arg) return error(path, "unexpected argument '" + word + "' found");
        if (auto exit = take_option(path, m, *arg, attached, i)) return exit;
        continue;
      }
      if (!after_dashes_ && starts_with_hyphen(word)) {
        for (size_t j = 1; j < word.size(); ++j) {
          char c = word[j];
          if (c == 'h') return help(path, false);
          if (c == 'V' && !cmd.version().empty()) {
            ExitRequest exit;
            exit.to_stdout = true;
            exit.text = std::string(root_.name()) + " " + std::string(cmd.version()) + "\n";
            return exit;
          }
          std::optional<Arg> arg = find_short(cmd, c);
          if (!arg) return error(path, "unexpected argument '-" + std::string(1, c) + "' found");
          if (arg->form() == Form::kFlag) {
            if (auto exit = take_option(path, m, *arg, std::nullopt, i)) return exit;
            continue;
          }
          std::string_view rest = std::string_view(word).substr(j + 1);
          if (!rest.empty() && rest.front() == '=') rest.remove_prefix(1);
          auto attached = rest.empty() ? std::nullopt : std::optional<std::string_view>(rest);
          if (auto exit = take_option(path, m, *arg, attached, i)) return exit;
          break;
        }
        continue;
      }
      // A plain word: a nested command, the help command, or a positional.
      // A command with both takes a word that names a nested command as
      // that command, even after its own positionals.
      if (!cmd.subcommands().empty() && !after_dashes_) {
        if (word == "help") return help_command(cmd, path, i + 1);
        if (std::optional<Command> sub = find_subcommand(cmd, word)) {
          if (auto exit = finish_command(cmd, m, path)) return exit;
          auto child = std::make_unique<Matches>(*sub);
          path.push_back(sub->name());
          if (auto exit = parse_command(*sub, *child, path, i + 1)) return exit;
          m.set_subcommand(std::move(child));
          return std::nullopt;
        }
        if (positional_index >= positionals.size())
          return error(path, "unrecognized subcommand '" + word + "'");
      }
      if (positional_index >= positionals.size())
        return error(path, "unexpected argument '" + word + "' found");
      const Arg& arg = positionals[positional_index];
      if (arg.form() == Form::kPositional) {
        if (auto exit = record_occurrence(path, m, arg)) return exit;
        ++positional_index;
      } else {
        ++m.values_for(arg.id()).occurrences;
      }
      if (auto exit = add_value(path, m, arg, word)) return exit;
    }

    if (cmd.help_when_empty() && first == argv_.size()) return help(path, false, true);
    if (cmd.accepts_anything()) return std::nullopt;
    if (auto exit = finish_command(cmd, m, path)) return exit;
    if (cmd.subcommand_mode() == Subcommands::kRequired) {
      std::string full = std::string(root_.name());
      for (auto p : path) full += " " + std::string(p);
      std::string list;
      for (const auto& sub : cmd.subcommands()) {
        if (sub.hidden()) continue;
        list += std::string(sub.name()) + ", ";
      }
      return error(path, "'" + full + "' requires a subcommand but one was not provided\n  [subcommands: " + list +
                             "help]");
    }
    return std::nullopt;
  }

  const Command root_;
  const std::vector<std::string>& argv_;
  bool after_dashes_ = false;
};

}  // namespace

ParseOutcome parse(const Command& root, const std::vector<std::string>& argv) {
  return Parser(root, argv).run();
}

}  // namespace tavrin::cli
