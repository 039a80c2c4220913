#pragma once
// Typed reads of toml++ values with the error texts of the configuration
// files, and the error frame that points at the offending text. Shared by
// the project configuration and the per-user configuration readers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

#include "tavrin-base/error.hpp"
#include "tavrin-frontmatter/value_sets.hpp"

namespace tavrin::frontmatter::toml_read {

struct TomlFailure {
  std::string message;
  std::optional<toml::source_region> region;
  std::vector<std::string> keys;  // the keys leading to the value
};

template <class T>
using TomlResult = std::expected<T, TomlFailure>;

// "TOML parse error at line L, column C" + the excerpt + the message, or the
// message alone (with an "in `a.b`" line when keys lead to it).
std::string frame_failure(std::string_view text, const TomlFailure& failure);

// Parses a whole document; toml++'s syntax errors come back framed.
Result<toml::table> parse_toml_document(std::string_view text);

// "string \"x\"", "integer `5`", "floating point `1.5`", "boolean `true`",
// "sequence", "map" (tables, dates and times).
std::string describe(const toml::node& node);

TomlFailure invalid_type(const toml::node& node, std::string_view expected);
TomlFailure invalid_value(const toml::node& node, std::string_view expected);

TomlResult<bool> boolean(const toml::node& node);
TomlResult<std::string> string(const toml::node& node);
TomlResult<std::uint64_t> unsigned_int(const toml::node& node, std::uint64_t max, std::string_view type_name);
TomlResult<std::vector<std::string>> string_list(const toml::node& node);

std::string_view toml_type_name(const toml::node& node);

// A value-set word: a string, or a table with exactly one key (the word)
// whose value is an empty table or an empty array.
template <class E>
TomlResult<E> word(const toml::node& node) {
  std::string text;
  if (auto s = node.as_string()) {
    text = s->get();
  } else if (auto t = node.as_table()) {
    if (t->empty()) return std::unexpected(TomlFailure{"wanted exactly 1 element, found 0 elements", node.source(), {}});
    if (t->size() > 1)
      return std::unexpected(TomlFailure{"wanted exactly 1 element, more than 1 element", node.source(), {}});
    auto first = t->begin();
    const toml::key& key = first->first;
    const toml::node& value = first->second;
    if (auto inner = value.as_table()) {
      if (!inner->empty()) return std::unexpected(TomlFailure{"expected empty table", value.source(), {}});
    } else if (auto arr = value.as_array()) {
      if (!arr->empty()) return std::unexpected(TomlFailure{"expected empty array", value.source(), {}});
    } else {
      return std::unexpected(TomlFailure{"expected table, found " + std::string(toml_type_name(value)), value.source(), {}});
    }
    text = std::string(key.str());
  } else {
    return std::unexpected(TomlFailure{"wanted string or table", node.source(), {}});
  }
  std::string error;
  auto value = read_word<E>(text, &error);
  if (!value) return std::unexpected(TomlFailure{error, node.source(), {}});
  return *value;
}

// Adds `key` in front of the failure's key path.
TomlFailure under(TomlFailure failure, std::string_view key);

}  // namespace tavrin::frontmatter::toml_read
