#pragma once
// Classes of failures met while tavrin works on its own source checkout.

#include <string_view>

namespace tavrin::workflow {

// The issue class of an error, from its single-line text (message and causes
// joined by ": "): `open_cycle_wedge`, `dependency_unavailable`,
// `terminal_timeout`, `interrupted_closeout`, `projection_failure`, or
// `terminal_failure` when no more specific class fits. Letter case is
// ignored.
std::string_view classify_dogfood_issue(std::string_view error_text);

}  // namespace tavrin::workflow
