#include "tavrin-frontmatter/yaml_read.hpp"

#include <fmt/format.h>

namespace tavrin::frontmatter::yaml_read {

YamlFailure invalid_type(const YamlNode& node, std::string_view expected, std::string path) {
  return YamlFailure{fmt::format("invalid type: {}, expected {}", describe_yaml_node(node), expected), node.mark,
                     std::move(path)};
}

YamlFailure invalid_value(const YamlNode& node, std::string_view expected, std::string path) {
  return YamlFailure{fmt::format("invalid value: {}, expected {}", describe_yaml_node(node), expected), node.mark,
                     std::move(path)};
}

YamlResult<std::optional<std::string>> optional_text(const YamlNode& node, const std::string& path) {
  if (node.is_null()) return std::optional<std::string>{};
  if (!node.is_scalar()) return std::unexpected(invalid_type(node, "a string", path));
  return std::optional<std::string>(node.text);
}

YamlResult<std::string> text(const YamlNode& node, const std::string& path) {
  if (!node.is_scalar() || node.is_null()) return std::unexpected(invalid_type(node, "a string", path));
  return node.text;
}

YamlResult<std::optional<bool>> optional_bool(const YamlNode& node, const std::string& path) {
  if (node.is_null()) return std::optional<bool>{};
  if (node.is_plain())
    if (auto b = bool_word_value(node.text)) return std::optional<bool>(*b);
  return std::unexpected(invalid_type(node, "a boolean", path));
}

YamlResult<std::optional<std::uint64_t>> optional_uint(const YamlNode& node, std::uint64_t max,
                                                       std::string_view type_name, const std::string& path) {
  if (node.is_null()) return std::optional<std::uint64_t>{};
  if (node.is_plain()) {
    if (auto n = parse_yaml_int(node.text)) {
      if (n->negative || n->overflow || n->magnitude > max)
        return std::unexpected(invalid_value(node, type_name, path));
      return std::optional<std::uint64_t>(n->magnitude);
    }
  }
  return std::unexpected(invalid_type(node, type_name, path));
}

YamlResult<std::vector<std::string>> text_list(const YamlNode& node, const std::string& path) {
  std::vector<std::string> out;
  if (node.is_empty_plain()) return out;
  if (node.kind != YamlKind::Sequence) return std::unexpected(invalid_type(node, "a sequence", path));
  for (std::size_t i = 0; i < node.items.size(); ++i) {
    auto item = text(node.items[i], fmt::format("{}[{}]", path, i));
    if (!item) return std::unexpected(std::move(item).error());
    out.push_back(std::move(*item));
  }
  return out;
}

}  // namespace tavrin::frontmatter::yaml_read
