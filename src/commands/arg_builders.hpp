#pragma once
// Short constant builders for argument declarations, so each command's
// table reads as one line per argument. Only the tree's own files use them.

#include <optional>
#include <string_view>

#include "cli/spec.hpp"

namespace tavrin::commands::decl {

using cli::ArgSpec;
using cli::CommandSpec;
using cli::Form;
using cli::Names;
using cli::ValueKind;

inline constexpr std::string_view kSessionDocumentHelp = "Path to the session document";

// A positional; `required` unless stated, a path unless stated.
constexpr ArgSpec positional(std::string_view id, std::string_view help, bool required = true,
                             ValueKind kind = ValueKind::kPath) {
  return {.id = id, .form = Form::kPositional, .kind = kind, .help = help, .required = required};
}
constexpr ArgSpec text_positional(std::string_view id, std::string_view help, bool required = true) {
  return positional(id, help, required, ValueKind::kText);
}
// The usual required `FILE`.
constexpr ArgSpec file_arg(std::string_view help = kSessionDocumentHelp) { return positional("file", help); }
// Every remaining positional word.
constexpr ArgSpec path_list(std::string_view id, std::string_view help) {
  return {.id = id, .form = Form::kPositionalList, .kind = ValueKind::kPath, .help = help};
}

constexpr ArgSpec flag(std::string_view id, std::string_view help) {
  return {.id = id, .form = Form::kFlag, .help = help};
}
constexpr ArgSpec text(std::string_view id, std::string_view help) {
  return {.id = id, .form = Form::kOption, .kind = ValueKind::kText, .help = help};
}
constexpr ArgSpec path(std::string_view id, std::string_view help) {
  return {.id = id, .form = Form::kOption, .kind = ValueKind::kPath, .help = help};
}
constexpr ArgSpec count(std::string_view id, std::string_view help) {
  return {.id = id, .form = Form::kOption, .kind = ValueKind::kUnsigned, .help = help};
}
constexpr ArgSpec text_list(std::string_view id, std::string_view help) {
  return {.id = id, .form = Form::kRepeated, .kind = ValueKind::kText, .help = help};
}
constexpr ArgSpec text_pairs(std::string_view id, std::string_view first, std::string_view second,
                             std::string_view help) {
  return {.id = id, .form = Form::kPair, .kind = ValueKind::kText, .value_name = first,
          .second_value_name = second, .help = help};
}
constexpr ArgSpec choice(std::string_view id, Names choices, std::string_view help) {
  return {.id = id, .form = Form::kOption, .kind = ValueKind::kChoice, .help = help, .choices = choices};
}
constexpr ArgSpec checked(std::string_view id, cli::ValueCheck check, std::string_view help) {
  return {.id = id, .form = Form::kOption, .kind = ValueKind::kCustom, .help = help, .validate = check};
}

// Modifiers.
constexpr ArgSpec with_default(ArgSpec arg, std::string_view value) {
  arg.default_value = value;
  return arg;
}
constexpr ArgSpec long_named(ArgSpec arg, std::string_view name) {
  arg.long_name = name;
  return arg;
}
constexpr ArgSpec value_named(ArgSpec arg, std::string_view name) {
  arg.value_name = name;
  return arg;
}
constexpr ArgSpec short_named(ArgSpec arg, char name) {
  arg.short_name = name;
  return arg;
}
constexpr ArgSpec with_kind(ArgSpec arg, ValueKind kind) {
  arg.kind = kind;
  return arg;
}
constexpr ArgSpec hidden(ArgSpec arg) {
  arg.hidden = true;
  return arg;
}
constexpr ArgSpec required(ArgSpec arg) {
  arg.required = true;
  return arg;
}
constexpr ArgSpec hidden_aliases(ArgSpec arg, Names names) {
  arg.hidden_aliases = names;
  return arg;
}
constexpr ArgSpec conflicts(ArgSpec arg, Names ids) {
  arg.conflicts_with = ids;
  return arg;
}
constexpr ArgSpec requires_args(ArgSpec arg, Names ids) {
  arg.requires_args = ids;
  return arg;
}

// A group command: its nested commands are required, and the command alone
// shows its help.
constexpr CommandSpec group(std::string_view name, std::string_view about, std::span<const CommandSpec> subs,
                            std::span<const ArgSpec> args = {}) {
  return {.name = name, .about = about, .args = args, .subcommands = subs,
          .subcommand_mode = cli::Subcommands::kRequired, .help_when_empty = true};
}

}  // namespace tavrin::commands::decl
