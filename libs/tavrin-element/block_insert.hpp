#pragma once
// Inserting a block (typically a response under a "### Re:" heading) into a
// component, leaving the document unchanged when the block is already there.

#include <cstddef>
#include <string>
#include <string_view>

#include "tavrin-element/component.hpp"

namespace tavrin::element {

// Appends the block at the end of the component's content.
std::string append_block_to_component(const Component& component, std::string_view text, std::string_view block);

// Writes the block just above the component's boundary marker with this id
// (appends when there is no such marker outside code).
std::string insert_block_before_boundary(const Component& component, std::string_view text, std::string_view block,
                                         std::string_view boundary_id);

// True when the block already stands in the content, judged on normalised
// text and whole lines.
bool block_already_present(std::string_view content, std::string_view block);

// Boundary lines dropped, " (HEAD)" heading marks and leading prompt glyphs
// removed, trimmed.
std::string normalize_block_text(std::string_view text);

// The line without a leading prompt glyph.
std::string_view strip_prompt_glyph_prefix(std::string_view line);

}  // namespace tavrin::element
