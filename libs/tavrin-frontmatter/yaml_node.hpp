#pragma once
// A small generic YAML tree read through libyaml's event API. It keeps what
// the frontmatter needs and generic libraries drop: whether a scalar was
// plain or quoted, its text exactly as written, mapping order, tags, and the
// 0-based position of every node.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrin::frontmatter {

struct YamlMark {
  std::size_t line = 0;    // 0-based
  std::size_t column = 0;  // 0-based, in characters
};

// A failure of the YAML reader or of a typed read on top of it.
struct YamlFailure {
  std::string message;
  std::optional<YamlMark> mark;
  std::string path;  // keys leading to the offending value, joined by '.'

  // "path: message at line L column C" (1-based), the form callers see.
  std::string text() const;
};

template <class T>
using YamlResult = std::expected<T, YamlFailure>;

enum class YamlKind { Scalar, Sequence, Mapping };
enum class ScalarStyle { Plain, SingleQuoted, DoubleQuoted, Literal, Folded };

// What a plain scalar means under the core schema; quoted scalars are strings.
enum class ScalarMeaning { Null, Bool, Int, Float, String };

struct YamlNode {
  YamlKind kind = YamlKind::Scalar;
  std::string text;  // scalar text (after YAML unescaping)
  ScalarStyle style = ScalarStyle::Plain;
  std::string tag;   // as written, empty when untagged
  YamlMark mark;
  std::vector<YamlNode> items;                          // sequence items
  std::vector<std::pair<YamlNode, YamlNode>> entries;   // mapping entries, in order
  bool flow = false;                                    // written in flow style ({} / [])

  bool is_scalar() const { return kind == YamlKind::Scalar; }
  bool is_plain() const { return is_scalar() && style == ScalarStyle::Plain; }
  // A plain empty scalar or one of ~, null, Null, NULL.
  bool is_null() const;
  // A plain scalar with nothing written at all (the "key:" form).
  bool is_empty_plain() const { return is_plain() && text.empty(); }
  ScalarMeaning meaning() const;
};

// Reads `text` as at most one YAML document. None when the text holds no
// document at all (empty, only blanks or comments).
YamlResult<std::optional<YamlNode>> parse_single_yaml_document(std::string_view text);

// Core-schema checks on a plain scalar's text.
bool is_null_word(std::string_view text);
bool is_bool_word(std::string_view text);
std::optional<bool> bool_word_value(std::string_view text);
bool looks_like_yaml_int(std::string_view text);
bool looks_like_yaml_float(std::string_view text);

// Reads an integer as the core schema writes it (decimal with an optional
// sign, 0x, 0o, 0b). Negative values come back through `negative`.
struct ParsedInt {
  bool negative = false;
  bool overflow = false;
  std::uint64_t magnitude = 0;
};
std::optional<ParsedInt> parse_yaml_int(std::string_view text);

// The serde-style description of what a node holds, used in type errors:
// "string \"x\"", "integer `5`", "boolean `true`", "unit value", "sequence", "map".
std::string describe_yaml_node(const YamlNode& node);

}  // namespace tavrin::frontmatter
