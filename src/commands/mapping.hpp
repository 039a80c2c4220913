#pragma once
// Turns the parser's matches into the typed command records.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "cli/matches.hpp"
#include "commands/records.hpp"

namespace tavrin::commands {

// A mapping failure: the message, and the command path whose usage line the
// report shows.
struct MappingError {
  std::vector<std::string_view> path;
  std::string message;
};

// Reads the chosen top-level command and everything below it. A record
// field whose argument is declared with another kind than the field's (or
// not declared at all) is a programming error and stops the process.
std::expected<Cli, MappingError> commands_from_arg_matches(const cli::Matches& root);

// Whether an argument declaration can fill a record field of type T; the
// mapping stops on a field whose declaration fails this, and the tests hold
// every record against the tree with it.
template <typename T>
struct FieldType {};
bool field_accepts(const cli::Arg& arg, FieldType<std::string>);
bool field_accepts(const cli::Arg& arg, FieldType<bool>);
bool field_accepts(const cli::Arg& arg, FieldType<uint64_t>);
bool field_accepts(const cli::Arg& arg, FieldType<uint32_t>);
bool field_accepts(const cli::Arg& arg, FieldType<uint16_t>);
bool field_accepts(const cli::Arg& arg, FieldType<std::vector<std::string>>);
bool field_accepts(const cli::Arg& arg, FieldType<std::vector<std::pair<std::string, std::string>>>);
bool field_accepts(const cli::Arg& arg, FieldType<PatchMode>);
bool field_accepts(const cli::Arg& arg, FieldType<OrchestrateMode>);
bool field_accepts(const cli::Arg& arg, FieldType<TavrinMode>);
bool field_accepts(const cli::Arg& arg, FieldType<TavrinFormat>);
bool field_accepts(const cli::Arg& arg, FieldType<TavrinWrite>);
bool field_accepts(const cli::Arg& arg, FieldType<RouteOwnedReapPolicy>);
// An optional field takes what its plain type takes, as one value.
template <typename T>
bool field_accepts(const cli::Arg& arg, FieldType<std::optional<T>>) {
  return field_accepts(arg, FieldType<T>{});
}

}  // namespace tavrin::commands
