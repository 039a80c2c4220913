#include "tavrin-frontmatter/toml_read.hpp"

#include <fmt/format.h>

namespace tavrin::frontmatter::toml_read {
namespace {

std::string line_of(std::string_view text, std::size_t line_number) {
  std::size_t start = 0;
  for (std::size_t n = 1; n < line_number; ++n) {
    auto nl = text.find('\n', start);
    if (nl == std::string_view::npos) return {};
    start = nl + 1;
  }
  auto nl = text.find('\n', start);
  std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

std::size_t utf8_length(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string format_float(double v) {
  std::string s = fmt::format("{}", v);
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

}  // namespace

std::string frame_failure(std::string_view text, const TomlFailure& failure) {
  if (!failure.region || failure.region->begin.line == 0) {
    std::string out = failure.message;
    if (!failure.keys.empty()) {
      std::string path;
      for (const auto& k : failure.keys) path += (path.empty() ? "" : ".") + k;
      out += "\nin `" + path + "`";
    }
    return out;
  }
  const auto& begin = failure.region->begin;
  const auto& end = failure.region->end;
  std::string line = line_of(text, begin.line);
  std::size_t column = begin.column == 0 ? 1 : begin.column;
  std::size_t carets = 1;
  if (end.line == begin.line && end.column > begin.column) {
    carets = end.column - begin.column;
  } else {
    std::size_t total = utf8_length(line);
    if (total >= column) carets = std::max<std::size_t>(1, total - column + 1);
  }
  std::string number = fmt::format("{}", begin.line);
  std::string pad(number.size() + 1, ' ');
  return fmt::format("TOML parse error at line {}, column {}\n{}|\n{} | {}\n{}|{}{}\n{}", begin.line, column, pad,
                     number, line, pad, std::string(column, ' '), std::string(carets, '^'), failure.message);
}

Result<toml::table> parse_toml_document(std::string_view text) {
  try {
    return toml::parse(text);
  } catch (const toml::parse_error& e) {
    TomlFailure f{std::string(e.description()), e.source(), {}};
    // A syntax error points at a single place.
    f.region->end = f.region->begin;
    return fail(frame_failure(text, f));
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

std::string_view toml_type_name(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string: return "string";
    case toml::node_type::integer: return "integer";
    case toml::node_type::floating_point: return "float";
    case toml::node_type::boolean: return "boolean";
    case toml::node_type::date: return "date";
    case toml::node_type::time: return "time";
    case toml::node_type::date_time: return "datetime";
    case toml::node_type::array: return "array";
    case toml::node_type::table: return "table";
    default: return "none";
  }
}

std::string describe(const toml::node& node) {
  if (auto s = node.as_string()) return fmt::format("string \"{}\"", s->get());
  if (auto i = node.as_integer()) return fmt::format("integer `{}`", i->get());
  if (auto f = node.as_floating_point()) return fmt::format("floating point `{}`", format_float(f->get()));
  if (auto b = node.as_boolean()) return fmt::format("boolean `{}`", b->get() ? "true" : "false");
  if (node.is_array()) return "sequence";
  return "map";
}

TomlFailure invalid_type(const toml::node& node, std::string_view expected) {
  return TomlFailure{fmt::format("invalid type: {}, expected {}", describe(node), expected), node.source(), {}};
}

TomlFailure invalid_value(const toml::node& node, std::string_view expected) {
  return TomlFailure{fmt::format("invalid value: {}, expected {}", describe(node), expected), node.source(), {}};
}

TomlResult<bool> boolean(const toml::node& node) {
  if (auto b = node.as_boolean()) return b->get();
  return std::unexpected(invalid_type(node, "a boolean"));
}

TomlResult<std::string> string(const toml::node& node) {
  if (auto s = node.as_string()) return s->get();
  return std::unexpected(invalid_type(node, "a string"));
}

TomlResult<std::uint64_t> unsigned_int(const toml::node& node, std::uint64_t max, std::string_view type_name) {
  auto i = node.as_integer();
  if (!i) return std::unexpected(invalid_type(node, type_name));
  std::int64_t v = i->get();
  if (v < 0 || static_cast<std::uint64_t>(v) > max) return std::unexpected(invalid_value(node, type_name));
  return static_cast<std::uint64_t>(v);
}

TomlResult<std::vector<std::string>> string_list(const toml::node& node) {
  auto arr = node.as_array();
  if (!arr) return std::unexpected(invalid_type(node, "a sequence"));
  std::vector<std::string> out;
  for (std::size_t i = 0; i < arr->size(); ++i) {
    auto s = string((*arr)[i]);
    if (!s) return std::unexpected(under(std::move(s).error(), std::to_string(i)));
    out.push_back(std::move(*s));
  }
  return out;
}

TomlFailure under(TomlFailure failure, std::string_view key) {
  failure.keys.insert(failure.keys.begin(), std::string(key));
  return failure;
}

}  // namespace tavrin::frontmatter::toml_read
