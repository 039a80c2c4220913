#pragma once
// The value of the `--lint` option, which overrides the lint dialect mode of
// the frontmatter and the project configuration for one run.

#include <string_view>

#include "tavrin-base/error.hpp"
#include "tavrin-frontmatter/value_sets.hpp"

namespace tavrin::frontmatter {

// "off", "warn", "strict" or its alias "error", in any ASCII letter case and
// without surrounding white space. The error names the lower-cased value.
Result<LintDialectMode> lint_level_parse(std::string_view text);

}  // namespace tavrin::frontmatter
