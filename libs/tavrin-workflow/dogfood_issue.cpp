#include "tavrin-workflow/dogfood_issue.hpp"

#include <initializer_list>
#include <string>

namespace tavrin::workflow {

std::string_view classify_dogfood_issue(std::string_view error_text) {
  std::string lower(error_text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  auto contains_any = [&](std::initializer_list<std::string_view> needles) {
    for (auto needle : needles) {
      if (lower.find(needle) != std::string::npos) return true;
    }
    return false;
  };
  // The first class whose test holds wins, so the order matters.
  if (contains_any({"open_cycle", "open cycle"})) return "open_cycle_wedge";
  if (contains_any({"resource temporarily unavailable"})) return "dependency_unavailable";
  if (contains_any({"timed out", "timeout"})) return "terminal_timeout";
  if (contains_any({"interrupted"})) return "interrupted_closeout";
  if (contains_any({"projection"})) return "projection_failure";
  return "terminal_failure";
}

}  // namespace tavrin::workflow
