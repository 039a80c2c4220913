#pragma once
// Checks applied to the [vision] settings when a command resolves them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"

namespace tavrin::frontmatter {

// Folds the provider word to lower case; only "openai" and "anthropic" pass.
Result<std::string> normalize_vision_provider(std::string_view word);

using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// An API key from a command option or an `api_key` key. `$VAR` and `${VAR}`
// are replaced from the environment in-process; nothing is ever run through
// a shell, so a key written in a cloned repository cannot run commands.
// Every other character, "$(" included, is taken literally. A variable that
// is not set is an error rather than an empty key.
Result<std::string> expand_vision_api_key(std::string_view value, const EnvLookup& env);

}  // namespace tavrin::frontmatter
