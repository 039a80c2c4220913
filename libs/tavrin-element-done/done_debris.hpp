#pragma once
// Lines left below the last done component that only repeat what the
// document already records (a second copy of a done entry, a bare checkbox,
// a commit hash, an auto-struck queue line) can be cut; one line that cannot
// be proven redundant keeps the whole tail.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin::done {

struct TerminalDebrisCut {
  std::string kept;
  std::size_t removed_line_count = 0;
  friend bool operator==(const TerminalDebrisCut&, const TerminalDebrisCut&) = default;
};

std::optional<TerminalDebrisCut> prune_terminal_done_debris(std::string_view text);

}  // namespace tavrin::done
