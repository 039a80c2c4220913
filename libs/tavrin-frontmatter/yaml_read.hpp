#pragma once
// Typed reads of YamlNode values with the reader's error texts. Shared by the
// frontmatter record, its sub-records and the patch application.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tavrin-frontmatter/value_sets.hpp"
#include "tavrin-frontmatter/yaml_node.hpp"

namespace tavrin::frontmatter::yaml_read {

YamlFailure invalid_type(const YamlNode& node, std::string_view expected, std::string path);
YamlFailure invalid_value(const YamlNode& node, std::string_view expected, std::string path);

// Any non-null scalar, as written. Null gives none.
YamlResult<std::optional<std::string>> optional_text(const YamlNode& node, const std::string& path);
// Any non-null scalar; null is a type error.
YamlResult<std::string> text(const YamlNode& node, const std::string& path);
YamlResult<std::optional<bool>> optional_bool(const YamlNode& node, const std::string& path);
YamlResult<std::optional<std::uint64_t>> optional_uint(const YamlNode& node, std::uint64_t max,
                                                       std::string_view type_name, const std::string& path);
// A sequence of texts; "key:" with nothing gives an empty list, ~ and null fail.
YamlResult<std::vector<std::string>> text_list(const YamlNode& node, const std::string& path);

template <class E>
YamlResult<std::optional<E>> optional_word(const YamlNode& node, const std::string& path) {
  if (node.is_null()) return std::optional<E>{};
  if (!node.is_scalar()) return std::unexpected(invalid_type(node, "a string", path));
  std::string error;
  auto value = read_word<E>(node.text, &error);
  if (!value) return std::unexpected(YamlFailure{error, node.mark, path});
  return std::optional<E>(*value);
}

template <class T>
YamlResult<std::optional<T>> optional_unsigned(const YamlNode& node, std::string_view type_name,
                                               const std::string& path) {
  auto r = optional_uint(node, std::numeric_limits<T>::max(), type_name, path);
  if (!r) return std::unexpected(std::move(r).error());
  if (!*r) return std::optional<T>{};
  return std::optional<T>(static_cast<T>(**r));
}

inline std::string join_path(const std::string& parent, std::string_view key) {
  return parent.empty() ? std::string(key) : parent + "." + std::string(key);
}

}  // namespace tavrin::frontmatter::yaml_read
