#pragma once
// Declarations of commands and arguments, as the command tree is written.
// They are read only while compiling: `flatten` turns a declared tree into
// the pointer-free tables of `command_view.hpp`, which the program reads.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavrin::cli {

// How an argument appears on the command line.
enum class Form {
  kFlag,            // --name or -x; no value; given twice is a usage error
  kOption,          // --name VALUE or --name=VALUE; once
  kOptionalValue,   // --name [VALUE]; a missing value stands for `default_missing`
  kRepeated,        // --name VALUE, any number of times, values in order
  kPair,            // --name A B, any number of times; `value_names` gives both names
  kPositional,      // by index, in declaration order
  kPositionalList,  // every remaining positional word (one or more)
};

// What a value must look like.
enum class ValueKind {
  kText,      // any valid UTF-8 text
  kPath,      // any text, unchanged
  kUnsigned,  // 64-bit decimal with an optional leading '+'
  kChoice,    // one of `choices`
  kCustom,    // checked by `validate`
};

// Checks a value; returns the reason for refusing it, or none when accepted.
using ValueCheck = std::optional<std::string> (*)(std::string_view value);

using Names = std::span<const std::string_view>;

struct ArgDecl {
  std::string_view id;                   // record field name, e.g. "dry_run"
  Form form = Form::kFlag;
  ValueKind kind = ValueKind::kText;
  char short_name = 0;                   // 0: none
  std::string_view long_name;            // empty: derived from id ("--dry-run")
  bool no_long = false;                  // an option with a short name only
  std::string_view value_name;           // empty: the id in upper case
  std::string_view second_value_name;    // kPair only
  std::string_view help;
  std::string_view long_help;            // shown by --help instead of `help` when set
  std::optional<std::string_view> default_value;
  std::string_view default_missing;      // kOptionalValue: the value of a bare --name
  Names choices;                         // kChoice
  ValueCheck validate = nullptr;         // kCustom
  bool required = false;
  bool hidden = false;
  Names conflicts_with;                  // ids; one way
  Names requires_args;                   // ids that must be present when this one is
  Names visible_aliases;                 // further long names, listed in help
  Names hidden_aliases;                  // further long names, accepted only
  Names hidden_choices;                  // kChoice: further values accepted but never listed
  Names choice_help;                     // kChoice: one line per listed value, shown by --help
};

enum class Subcommands {
  kNone,
  kRequired,  // a nested command must be given
  kOptional,  // the command may run without one
};

struct CommandDecl {
  std::string_view name;
  std::string_view about;
  std::string_view long_about;           // shown by --help when set
  std::span<const ArgDecl> args;
  std::span<const CommandDecl> subcommands;
  Subcommands subcommand_mode = Subcommands::kNone;
  bool help_when_empty = false;          // no words after the command: print help, status 2
  bool hidden = false;
  Names visible_aliases;
  Names hidden_aliases;
  std::string_view version;              // root only: enables -V/--version
  // A command whose arguments are not declared yet: every following word is
  // kept as raw text and nothing is checked.
  bool accepts_anything = false;
};

// Helper for the common case of a constant list of names.
template <size_t N>
constexpr Names names(const std::string_view (&list)[N]) {
  return Names(list, N);
}

}  // namespace tavrin::cli
