#pragma once
// The parser's result: for each command on the path, the values given for
// each argument id (defaults filled in), and the chosen nested command.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/command_view.hpp"

namespace tavrin::cli {

struct ArgValues {
  std::string_view id;
  std::vector<std::string> values;  // in order of occurrence; pairs are flattened
  size_t occurrences = 0;           // times given on the command line
  bool from_default = false;
};

class Matches {
 public:
  explicit Matches(Command command) : command_(command) {}

  Command command() const { return command_; }

  // True when the argument was given on the command line.
  bool present(std::string_view id) const;
  bool flag(std::string_view id) const { return present(id); }

  // The single value (given or default), or none.
  std::optional<std::string> one(std::string_view id) const;

  // Every value in order (an absent list gives none).
  std::vector<std::string> many(std::string_view id) const;

  // Values of a two-values-per-occurrence option, as pairs.
  std::vector<std::pair<std::string, std::string>> pairs(std::string_view id) const;

  // The nested command chosen, if any.
  const Matches* subcommand() const { return sub_.get(); }
  std::string_view subcommand_name() const { return sub_ ? sub_->command().name() : std::string_view(); }

  // Raw words of a command that accepts anything.
  const std::vector<std::string>& raw() const { return raw_; }

  // Used by the parser.
  ArgValues& values_for(std::string_view id);
  const ArgValues* find(std::string_view id) const;
  void set_subcommand(std::unique_ptr<Matches> sub) { sub_ = std::move(sub); }
  std::vector<std::string>& raw_words() { return raw_; }
  const std::vector<ArgValues>& all() const { return args_; }

 private:
  Command command_;
  std::vector<ArgValues> args_;
  std::unique_ptr<Matches> sub_;
  std::vector<std::string> raw_;
};

}  // namespace tavrin::cli
