#pragma once
// The canonical YAML writer: block style, texts quoted only where a reader
// would take them for something else, non-ASCII unescaped, no folding.

#include <string>
#include <string_view>

namespace tavrin::frontmatter::yaml_emit {

// Appends "key: value\n" for a text value at `indent` spaces (a multi-line
// text becomes a literal block scalar under the key).
void text_entry(std::string& out, int indent, std::string_view key, std::string_view value);
// Appends "key: raw\n" where raw is written as is (numbers, booleans, null, {}, []).
void raw_entry(std::string& out, int indent, std::string_view key, std::string_view raw);
// Appends "key:\n" (a nested block follows).
void open_entry(std::string& out, int indent, std::string_view key);
// Appends "- text\n" at `indent`.
void text_item(std::string& out, int indent, std::string_view value);

// A text as a scalar usable in a single-line position (keys, list items
// that cannot hold a block scalar): plain, single- or double-quoted.
std::string inline_scalar(std::string_view text);

// True when `text` must not be written plain because a reader would take it
// for null, a boolean or a number.
bool needs_quotes_for_type(std::string_view text);

}  // namespace tavrin::frontmatter::yaml_emit
