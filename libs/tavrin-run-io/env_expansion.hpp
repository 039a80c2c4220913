#pragma once
// Expansion of a document's frontmatter `env` map by a POSIX shell, so that
// values can use shell syntax and refer to earlier entries.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tavrin-base/error.hpp"

namespace tavrin::run {

// (name, optional value) in frontmatter order.
using EnvEntries = std::vector<std::pair<std::string, std::optional<std::string>>>;

// True for names made of [A-Za-z_][A-Za-z0-9_]*.
bool is_valid_env_name(std::string_view name);

// The entries with every value expanded by one `sh -c` child, in order; a
// name outside the shell's name syntax is refused before anything runs.
// Values are never logged.
Result<EnvEntries> expand_env_with_shell(const EnvEntries& env);

}  // namespace tavrin::run
