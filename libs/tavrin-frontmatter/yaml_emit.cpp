#include "tavrin-frontmatter/yaml_emit.hpp"

#include <fmt/format.h>

#include "tavrin-frontmatter/yaml_node.hpp"

namespace tavrin::frontmatter::yaml_emit {
namespace {

bool is_leading_zero_number(std::string_view t) {
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
  if (t.size() < 2 || t[0] != '0') return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

// Characters a YAML reader does not accept unescaped: C0 controls other than
// tab, DEL, C1 controls, and the byte-order mark / line and paragraph separators.
bool has_unprintable(std::string_view t) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f) return true;
    if (c == 0xc2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) < 0xa0) return true;
    if (t.substr(i, 3) == "\xEF\xBB\xBF" || t.substr(i, 3) == "\xE2\x80\xA8" || t.substr(i, 3) == "\xE2\x80\xA9")
      return true;
  }
  return false;
}

bool plain_is_safe(std::string_view t) {
  if (t.empty()) return false;
  if (t.front() == ' ' || t.back() == ' ' || t.front() == '\t' || t.back() == '\t') return false;
  for (char c : t)
    if (c == '\n' || c == '\r' || c == '\t') return false;
  static constexpr std::string_view kIndicators = "[]{},#&*!|>'\"%@`";
  if (kIndicators.find(t.front()) != std::string_view::npos) return false;
  if (t.front() == '-' || t.front() == '?' || t.front() == ':') {
    if (t.size() == 1 || t[1] == ' ') return false;
  }
  if (t.starts_with("---") || t.starts_with("...")) return false;
  if (t.find(": ") != std::string_view::npos || t.find(" #") != std::string_view::npos) return false;
  if (t.back() == ':') return false;
  return true;
}

std::string single_quoted(std::string_view t) {
  std::string out = "'";
  for (char c : t) {
    if (c == '\'') out += "''";
    else out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

std::string double_quoted(std::string_view t) {
  std::string out = "\"";
  for (std::size_t i = 0; i < t.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\t': out += "\\t"; continue;
      case '\r': out += "\\r"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7f) {
      out += fmt::format("\\x{:02X}", c);
    } else if (c == 0xc2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) < 0xa0) {
      out += fmt::format("\\x{:02X}", static_cast<unsigned char>(t[i + 1]));
      ++i;
    } else if (t.substr(i, 3) == "\xEF\xBB\xBF") {
      out += "\\uFEFF";
      i += 2;
    } else if (t.substr(i, 3) == "\xE2\x80\xA8") {
      out += "\\L";
      i += 2;
    } else if (t.substr(i, 3) == "\xE2\x80\xA9") {
      out += "\\P";
      i += 2;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  out.push_back('"');
  return out;
}

// A literal block scalar can hold the text when no line has a carriage
// return or an unprintable character.
bool block_is_possible(std::string_view t) {
  return t.find_first_not_of('\n') != std::string_view::npos && t.find('\r') == std::string_view::npos &&
         !has_unprintable(t);
}

void indent_to(std::string& out, int indent) { out.append(static_cast<std::size_t>(indent), ' '); }

void literal_block(std::string& out, int indent, std::string_view t) {
  // Chomping: strip when no final line break, clip for exactly one, keep for more.
  std::size_t trailing = 0;
  while (trailing < t.size() && t[t.size() - 1 - trailing] == '\n') ++trailing;
  std::string header = "|";
  std::string_view content = t.substr(0, t.size() - trailing);
  // A first line that starts with a blank, or a text of line breaks only,
  // needs an explicit indentation indicator.
  if (content.front() == ' ' || content.front() == '\t' || content.front() == '\n') header += "2";
  if (trailing == 0) header += "-";
  else if (trailing > 1) header += "+";
  out += header;
  out.push_back('\n');
  std::size_t start = 0;
  while (start <= content.size()) {
    auto nl = content.find('\n', start);
    std::string_view line = content.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!line.empty()) {
      indent_to(out, indent + 2);
      out.append(line);
    }
    out.push_back('\n');
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  for (std::size_t i = 1; i < trailing; ++i) out.push_back('\n');
}

// Writes "key:" at the current position (indentation already written). A
// YAML reader accepts an implicit key of at most 1024 characters, so a
// longer one is written as an explicit "? key" entry.
void write_key(std::string& out, int indent, std::string_view key) {
  std::string scalar = inline_scalar(key);
  if (scalar.size() <= 1000) {
    out += scalar;
    out += ":";
    return;
  }
  out += "? ";
  out += scalar;
  out.push_back('\n');
  indent_to(out, indent);
  out += ":";
}

}  // namespace

bool needs_quotes_for_type(std::string_view t) {
  return t.empty() || is_null_word(t) || is_bool_word(t) || looks_like_yaml_int(t) || looks_like_yaml_float(t) ||
         is_leading_zero_number(t);
}

std::string inline_scalar(std::string_view t) {
  if (has_unprintable(t) || t.find('\n') != std::string_view::npos || t.find('\r') != std::string_view::npos)
    return double_quoted(t);
  if (needs_quotes_for_type(t) || !plain_is_safe(t)) return single_quoted(t);
  return std::string(t);
}

void text_entry(std::string& out, int indent, std::string_view key, std::string_view value) {
  indent_to(out, indent);
  write_key(out, indent, key);
  if (value.find('\n') != std::string_view::npos && block_is_possible(value)) {
    out += " ";
    literal_block(out, indent, value);
    return;
  }
  out += " ";
  out += inline_scalar(value);
  out.push_back('\n');
}

void raw_entry(std::string& out, int indent, std::string_view key, std::string_view raw) {
  indent_to(out, indent);
  write_key(out, indent, key);
  out += " ";
  out.append(raw);
  out.push_back('\n');
}

void open_entry(std::string& out, int indent, std::string_view key) {
  indent_to(out, indent);
  write_key(out, indent, key);
  out += "\n";
}

void text_item(std::string& out, int indent, std::string_view value) {
  indent_to(out, indent);
  out += "- ";
  if (value.find('\n') != std::string_view::npos && block_is_possible(value)) {
    literal_block(out, indent, value);
    return;
  }
  out += inline_scalar(value);
  out.push_back('\n');
}

}  // namespace tavrin::frontmatter::yaml_emit
