#pragma once
// Short constant builders for argument declarations, so each command's
// table reads as one line per argument. Only the tree's own files use them.

#include <optional>
#include <string_view>

#include "cli/spec.hpp"

namespace tavrin::commands::decl {

using cli::ArgDecl;
using cli::CommandDecl;
using cli::Form;
using cli::Names;
using cli::ValueKind;

inline constexpr std::string_view kSessionDocumentHelp = "Path to the session document";

// A positional; `required` unless stated, a path unless stated.
constexpr ArgDecl positional(std::string_view id, std::string_view help, bool required = true,
                             ValueKind kind = ValueKind::kPath) {
  return {.id = id, .form = Form::kPositional, .kind = kind, .help = help, .required = required};
}
constexpr ArgDecl text_positional(std::string_view id, std::string_view help, bool required = true) {
  return positional(id, help, required, ValueKind::kText);
}
// The usual required `FILE`.
constexpr ArgDecl file_arg(std::string_view help = kSessionDocumentHelp) { return positional("file", help); }
// Every remaining positional word.
constexpr ArgDecl path_list(std::string_view id, std::string_view help) {
  return {.id = id, .form = Form::kPositionalList, .kind = ValueKind::kPath, .help = help};
}

constexpr ArgDecl flag(std::string_view id, std::string_view help) {
  return {.id = id, .form = Form::kFlag, .help = help};
}
constexpr ArgDecl text(std::string_view id, std::string_view help) {
  return {.id = id, .form = Form::kOption, .kind = ValueKind::kText, .help = help};
}
constexpr ArgDecl path(std::string_view id, std::string_view help) {
  return {.id = id, .form = Form::kOption, .kind = ValueKind::kPath, .help = help};
}
constexpr ArgDecl count(std::string_view id, std::string_view help) {
  return {.id = id, .form = Form::kOption, .kind = ValueKind::kUnsigned, .help = help};
}
constexpr ArgDecl text_list(std::string_view id, std::string_view help) {
  return {.id = id, .form = Form::kRepeated, .kind = ValueKind::kText, .help = help};
}
constexpr ArgDecl text_pairs(std::string_view id, std::string_view first, std::string_view second,
                             std::string_view help) {
  return {.id = id, .form = Form::kPair, .kind = ValueKind::kText, .value_name = first,
          .second_value_name = second, .help = help};
}
constexpr ArgDecl choice(std::string_view id, Names choices, std::string_view help) {
  return {.id = id, .form = Form::kOption, .kind = ValueKind::kChoice, .help = help, .choices = choices};
}
constexpr ArgDecl checked(std::string_view id, cli::ValueCheck check, std::string_view help) {
  return {.id = id, .form = Form::kOption, .kind = ValueKind::kCustom, .help = help, .validate = check};
}

// Modifiers.
constexpr ArgDecl with_default(ArgDecl arg, std::string_view value) {
  arg.default_value = value;
  return arg;
}
constexpr ArgDecl long_named(ArgDecl arg, std::string_view name) {
  arg.long_name = name;
  return arg;
}
constexpr ArgDecl value_named(ArgDecl arg, std::string_view name) {
  arg.value_name = name;
  return arg;
}
constexpr ArgDecl short_named(ArgDecl arg, char name) {
  arg.short_name = name;
  return arg;
}
constexpr ArgDecl with_kind(ArgDecl arg, ValueKind kind) {
  arg.kind = kind;
  return arg;
}
constexpr ArgDecl hidden(ArgDecl arg) {
  arg.hidden = true;
  return arg;
}
constexpr ArgDecl required(ArgDecl arg) {
  arg.required = true;
  return arg;
}
constexpr ArgDecl hidden_aliases(ArgDecl arg, Names names) {
  arg.hidden_aliases = names;
  return arg;
}
constexpr ArgDecl conflicts(ArgDecl arg, Names ids) {
  arg.conflicts_with = ids;
  return arg;
}
constexpr ArgDecl requires_args(ArgDecl arg, Names ids) {
  arg.requires_args = ids;
  return arg;
}

// A group command: its nested commands are required, and the command alone
// shows its help.
constexpr CommandDecl group(std::string_view name, std::string_view about, std::span<const CommandDecl> subs,
                            std::span<const ArgDecl> args = {}) {
  return {.name = name, .about = about, .args = args, .subcommands = subs,
          .subcommand_mode = cli::Subcommands::kRequired, .help_when_empty = true};
}

}  // namespace tavrin::commands::decl
