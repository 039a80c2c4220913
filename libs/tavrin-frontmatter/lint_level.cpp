#include "tavrin-frontmatter/lint_level.hpp"

#include <string>

#include "tavrin-base/white_space.hpp"

namespace tavrin::frontmatter {

Result<LintDialectMode> lint_level_parse(std::string_view text) {
  // The option takes the frontmatter's words in any letter case.
  const std::string lower = ascii_lowercase(text);
  if (auto mode = read_word<LintDialectMode>(lower)) return *mode;
  return fail("invalid --lint value `" + lower + "` (expected off|warn|strict)");
}

}  // namespace tavrin::frontmatter
