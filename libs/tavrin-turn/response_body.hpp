#pragma once
// The text of a response as the write path places it in the exchange, and
// the patch blocks it is cut from.
//
// Patch blocks are "<!-- patch:NAME attrs -->" … "<!-- /patch:NAME -->"
// (or "<!-- replace:NAME -->" for icebox, review, backlog and pending);
// markers that begin inside code do not count.

#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"

namespace tavrin::turn {

struct PatchBlock {
  std::string name;
  std::string content;
  friend bool operator==(const PatchBlock&, const PatchBlock&) = default;
};

struct ParsedPatchBlocks {
  std::vector<PatchBlock> blocks;
  // Every piece outside the blocks, trimmed, empty pieces dropped, joined
  // with "\n".
  std::string unmatched;
};

// Fails only for a block opened as "patch:pending" (the legacy form).
Result<ParsedPatchBlocks> parse_patch_blocks(std::string_view response);

// The text with component markers inside it escaped ("<" and ">" of an
// "agent:NAME" or "/agent:NAME" comment written as "&lt;" and "&gt;"), so
// that a response can never open or close a component.
std::string sanitize_patch_content(std::string_view text);

// The exchange bodies of the response's patch blocks, else (when nothing
// else is left over) the bodies of blocks aimed at no managed component,
// else the plain remainder; sanitised, pieces stripped of surrounding line
// breaks and joined with "\n", ended with "\n", transient marker fragments
// removed. A response whose blocks do not parse is sanitised whole. Never
// fails.
std::string normalize_response_body(std::string_view response);

}  // namespace tavrin::turn
