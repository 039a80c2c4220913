#include "tavrin-frontmatter/yaml_node.hpp"

#include <yaml.h>

#include <cstring>
#include <map>
#include <memory>

#include <fmt/format.h>

namespace tavrin::frontmatter {
namespace {

// Deeper nesting than any frontmatter needs; guards the recursive readers.
constexpr std::size_t kMaxDepth = 128;
// Alias expansion budget: stops "billion laughs" documents.
constexpr std::size_t kMaxNodes = 200000;

YamlMark to_mark(const yaml_mark_t& m) { return YamlMark{m.line, m.column}; }

struct ParserHandle {
  yaml_parser_t parser;
  ParserHandle() { yaml_parser_initialize(&parser); }
  ~ParserHandle() { yaml_parser_delete(&parser); }
  ParserHandle(const ParserHandle&) = delete;
  ParserHandle& operator=(const ParserHandle&) = delete;
};

struct EventHandle {
  yaml_event_t event;
  bool live = false;
  ~EventHandle() {
    if (live) yaml_event_delete(&event);
  }
  void reset() {
    if (live) yaml_event_delete(&event);
    live = false;
  }
};

class TreeBuilder {
 public:
  explicit TreeBuilder(std::string_view text) {
    yaml_parser_set_input_string(&handle_.parser, reinterpret_cast<const unsigned char*>(text.data()),
                                 text.size());
  }

  YamlResult<std::optional<YamlNode>> run() {
    EventHandle ev;
    if (!next(ev)) return std::unexpected(parser_failure());
    if (ev.event.type != YAML_STREAM_START_EVENT) return std::unexpected(YamlFailure{"unexpected YAML event", std::nullopt, {}});
    if (!next(ev)) return std::unexpected(parser_failure());
    if (ev.event.type == YAML_STREAM_END_EVENT) return std::optional<YamlNode>{};
    if (ev.event.type != YAML_DOCUMENT_START_EVENT)
      return std::unexpected(YamlFailure{"unexpected YAML event", std::nullopt, {}});
    if (!next(ev)) return std::unexpected(parser_failure());
    auto root = read_node(ev, 0);
    if (!root) return std::unexpected(std::move(root).error());
    if (!next(ev)) return std::unexpected(parser_failure());  // document end
    if (!next(ev)) return std::unexpected(parser_failure());
    if (ev.event.type == YAML_DOCUMENT_START_EVENT)
      return std::unexpected(YamlFailure{
          "deserializing from YAML containing more than one document is not supported", std::nullopt, {}});
    return std::optional<YamlNode>(std::move(*root));
  }

 private:
  bool next(EventHandle& ev) {
    ev.reset();
    if (!yaml_parser_parse(&handle_.parser, &ev.event)) return false;
    ev.live = true;
    return true;
  }

  YamlFailure parser_failure() const {
    const yaml_parser_t& p = handle_.parser;
    std::string message = p.problem ? p.problem : "invalid YAML";
    if (p.context) message = std::string(p.context) + ", " + message;
    return YamlFailure{std::move(message), to_mark(p.problem_mark), {}};
  }

  YamlResult<YamlNode> count(YamlNode node) {
    if (++nodes_ > kMaxNodes)
      return std::unexpected(YamlFailure{"YAML document is too large (alias expansion limit)", node.mark, {}});
    return node;
  }

  static std::size_t subtree_size(const YamlNode& n) {
    std::size_t total = 1;
    for (const auto& item : n.items) total += subtree_size(item);
    for (const auto& [k, v] : n.entries) total += subtree_size(k) + subtree_size(v);
    return total;
  }

  void remember(const unsigned char* anchor, const YamlNode& node) {
    if (anchor) anchors_[reinterpret_cast<const char*>(anchor)] = node;
  }

  static std::string tag_of(const unsigned char* tag) {
    return tag ? std::string(reinterpret_cast<const char*>(tag)) : std::string();
  }

  // Reads the node that starts with the event in `ev`.
  YamlResult<YamlNode> read_node(EventHandle& ev, std::size_t depth) {
    if (depth > kMaxDepth)
      return std::unexpected(YamlFailure{"recursion limit exceeded", to_mark(ev.event.start_mark), {}});
    const yaml_event_t& e = ev.event;
    YamlNode node;
    node.mark = to_mark(e.start_mark);
    switch (e.type) {
      case YAML_ALIAS_EVENT: {
        auto it = anchors_.find(reinterpret_cast<const char*>(e.data.alias.anchor));
        if (it == anchors_.end())
          return std::unexpected(YamlFailure{"unknown anchor", node.mark, {}});
        nodes_ += subtree_size(it->second);
        if (nodes_ > kMaxNodes)
          return std::unexpected(YamlFailure{"YAML document is too large (alias expansion limit)", node.mark, {}});
        YamlNode copy = it->second;
        copy.mark = node.mark;
        return count(std::move(copy));
      }
      case YAML_SCALAR_EVENT: {
        node.kind = YamlKind::Scalar;
        node.text.assign(reinterpret_cast<const char*>(e.data.scalar.value), e.data.scalar.length);
        node.tag = tag_of(e.data.scalar.tag);
        switch (e.data.scalar.style) {
          case YAML_SINGLE_QUOTED_SCALAR_STYLE: node.style = ScalarStyle::SingleQuoted; break;
          case YAML_DOUBLE_QUOTED_SCALAR_STYLE: node.style = ScalarStyle::DoubleQuoted; break;
          case YAML_LITERAL_SCALAR_STYLE: node.style = ScalarStyle::Literal; break;
          case YAML_FOLDED_SCALAR_STYLE: node.style = ScalarStyle::Folded; break;
          default: node.style = ScalarStyle::Plain; break;
        }
        remember(e.data.scalar.anchor, node);
        return count(std::move(node));
      }
      case YAML_SEQUENCE_START_EVENT: {
        node.kind = YamlKind::Sequence;
        node.tag = tag_of(e.data.sequence_start.tag);
        node.flow = e.data.sequence_start.style == YAML_FLOW_SEQUENCE_STYLE;
        std::string anchor = e.data.sequence_start.anchor
                                 ? reinterpret_cast<const char*>(e.data.sequence_start.anchor)
                                 : "";
        for (;;) {
          if (!next(ev)) return std::unexpected(parser_failure());
          if (ev.event.type == YAML_SEQUENCE_END_EVENT) break;
          auto item = read_node(ev, depth + 1);
          if (!item) return item;
          node.items.push_back(std::move(*item));
        }
        if (!anchor.empty()) anchors_[anchor] = node;
        return count(std::move(node));
      }
      case YAML_MAPPING_START_EVENT: {
        node.kind = YamlKind::Mapping;
        node.tag = tag_of(e.data.mapping_start.tag);
        node.flow = e.data.mapping_start.style == YAML_FLOW_MAPPING_STYLE;
        std::string anchor = e.data.mapping_start.anchor
                                 ? reinterpret_cast<const char*>(e.data.mapping_start.anchor)
                                 : "";
        for (;;) {
          if (!next(ev)) return std::unexpected(parser_failure());
          if (ev.event.type == YAML_MAPPING_END_EVENT) break;
          auto key = read_node(ev, depth + 1);
          if (!key) return key;
          if (!next(ev)) return std::unexpected(parser_failure());
          auto value = read_node(ev, depth + 1);
          if (!value) return value;
          node.entries.emplace_back(std::move(*key), std::move(*value));
        }
        if (!anchor.empty()) anchors_[anchor] = node;
        return count(std::move(node));
      }
      default:
        return std::unexpected(YamlFailure{"unexpected YAML event", node.mark, {}});
    }
  }

  ParserHandle handle_;
  std::map<std::string, YamlNode> anchors_;
  std::size_t nodes_ = 0;
};

bool all_of(std::string_view s, bool (*pred)(char)) {
  if (s.empty()) return false;
  for (char c : s)
    if (!pred(c)) return false;
  return true;
}
bool is_dec(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_dec(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_oct(char c) { return c >= '0' && c <= '7'; }
bool is_bin(char c) { return c == '0' || c == '1'; }

}  // namespace

std::string YamlFailure::text() const {
  std::string out;
  if (!path.empty()) out = path + ": ";
  out += message;
  if (mark) out += fmt::format(" at line {} column {}", mark->line + 1, mark->column + 1);
  return out;
}

bool is_null_word(std::string_view t) { return t.empty() || t == "~" || t == "null" || t == "Null" || t == "NULL"; }

std::optional<bool> bool_word_value(std::string_view t) {
  if (t == "true" || t == "True" || t == "TRUE") return true;
  if (t == "false" || t == "False" || t == "FALSE") return false;
  return std::nullopt;
}
bool is_bool_word(std::string_view t) { return bool_word_value(t).has_value(); }

std::optional<ParsedInt> parse_yaml_int(std::string_view t) {
  ParsedInt out;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    out.negative = t[0] == '-';
    t.remove_prefix(1);
  }
  unsigned base = 10;
  bool (*pred)(char) = is_dec;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'o' || t[1] == 'b')) {
    base = t[1] == 'x' ? 16 : t[1] == 'o' ? 8 : 2;
    pred = t[1] == 'x' ? is_hex : t[1] == 'o' ? is_oct : is_bin;
    t.remove_prefix(2);
  }
  if (!all_of(t, pred)) return std::nullopt;
  for (char c : t) {
    unsigned d = is_dec(c) ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10);
    if (out.magnitude > (UINT64_MAX - d) / base) out.overflow = true;
    out.magnitude = out.magnitude * base + d;
  }
  if (out.magnitude == 0) out.negative = false;
  return out;
}

bool looks_like_yaml_int(std::string_view t) { return parse_yaml_int(t).has_value(); }

bool looks_like_yaml_float(std::string_view t) {
  std::string_view s = t;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  if (s == ".inf" || s == ".Inf" || s == ".INF") return true;
  if (t == ".nan" || t == ".NaN" || t == ".NAN") return true;
  std::size_t i = 0;
  std::size_t int_digits = 0, frac_digits = 0;
  while (i < s.size() && is_dec(s[i])) ++i, ++int_digits;
  bool dot = false;
  if (i < s.size() && s[i] == '.') {
    dot = true;
    ++i;
    while (i < s.size() && is_dec(s[i])) ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return false;
  bool exp = false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    exp = true;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < s.size() && is_dec(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size() && (dot || exp);
}

bool YamlNode::is_null() const { return is_plain() && is_null_word(text); }

ScalarMeaning YamlNode::meaning() const {
  if (!is_plain()) return ScalarMeaning::String;
  if (is_null_word(text)) return ScalarMeaning::Null;
  if (is_bool_word(text)) return ScalarMeaning::Bool;
  if (looks_like_yaml_int(text)) return ScalarMeaning::Int;
  if (looks_like_yaml_float(text)) return ScalarMeaning::Float;
  return ScalarMeaning::String;
}

std::string describe_yaml_node(const YamlNode& node) {
  switch (node.kind) {
    case YamlKind::Sequence: return "sequence";
    case YamlKind::Mapping: return "map";
    case YamlKind::Scalar: break;
  }
  switch (node.meaning()) {
    case ScalarMeaning::Null: return "unit value";
    case ScalarMeaning::Bool: return fmt::format("boolean `{}`", *bool_word_value(node.text));
    case ScalarMeaning::Int: return fmt::format("integer `{}`", node.text);
    case ScalarMeaning::Float: return fmt::format("floating point `{}`", node.text);
    case ScalarMeaning::String: return fmt::format("string \"{}\"", node.text);
  }
  return "value";
}

YamlResult<std::optional<YamlNode>> parse_single_yaml_document(std::string_view text) {
  TreeBuilder builder(text);
  return builder.run();
}

}  // namespace tavrin::frontmatter
