#include "tavrin-element/splice.hpp"

#include <cstdio>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "tavrin-base/fatal.hpp"
#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::element {

namespace {

bool on_char_boundary(std::string_view text, std::size_t offset) {
  return offset == 0 || offset >= text.size() || (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80;
}

std::vector<std::string_view> split_white_space_words(std::string_view text) {
  std::vector<std::string_view> words;
  while (true) {
    text = markdown_ast::trim_start_white_space(text);
    if (text.empty()) break;
    auto end = markdown_ast::find_white_space(text);
    words.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end);
  }
  return words;
}

bool is_deprecated_word(std::string_view word) {
  auto eq = word.find('=');
  if (eq == std::string_view::npos) return false;
  auto key = word.substr(0, eq);
  return key == "patch" || key == "mode";
}

}  // namespace

std::string replace_byte_range(std::size_t start, std::size_t end, std::string_view text,
                               std::string_view replacement) {
  if (start > end || end > text.size()) {
    fatal_stop(fmt::format("replace_byte_range: range {}..{} outside text of {} bytes", start, end, text.size()));
  }
  if (!on_char_boundary(text, start) || !on_char_boundary(text, end)) {
    fatal_stop(fmt::format("replace_byte_range: range {}..{} splits a UTF-8 character", start, end));
  }
  std::string out;
  out.reserve(text.size() + replacement.size());
  out.append(text.substr(0, start));
  out.append(replacement);
  out.append(text.substr(end));
  return out;
}

std::optional<std::string> component_patch_mode(const Component& component) {
  if (auto it = component.attrs.find("patch"); it != component.attrs.end()) return it->second;
  if (auto it = component.attrs.find("mode"); it != component.attrs.end()) return it->second;
  return std::nullopt;
}

StrippedPatchModes strip_deprecated_patch_mode_attributes_quietly(std::string_view input) {
  StrippedPatchModes out{std::string(input), std::nullopt};
  for (std::string_view name : {std::string_view("backlog"), std::string_view("pending")}) {
    const std::string needle = fmt::format("<!-- agent:{} ", name);
    while (true) {
      auto at = out.text.find(needle);
      if (at == std::string::npos) break;
      auto close = out.text.find("-->", at);
      if (close == std::string::npos) break;
      auto inner = std::string_view(out.text).substr(at + needle.size(), close - (at + needle.size()));
      auto words = split_white_space_words(inner);
      std::vector<std::string_view> kept;
      for (auto w : words) {
        if (!is_deprecated_word(w)) kept.push_back(w);
      }
      if (kept.size() == words.size()) break;
      if (!out.notice) {
        out.notice = fmt::format(
            "[deprecation] patch/mode attribute on agent:{} is deprecated and will be stripped \u2014 the binary "
            "owns backlog mutations via --pending-* flags",
            name);
      }
      std::string marker = kept.empty() ? fmt::format("<!-- agent:{} -->", name)
                                        : fmt::format("<!-- agent:{} {} -->", name, fmt::join(kept, " "));
      out.text = replace_byte_range(at, close + 3, out.text, marker);
    }
  }
  return out;
}

std::string strip_deprecated_patch_mode_attributes(std::string_view text) {
  auto stripped = strip_deprecated_patch_mode_attributes_quietly(text);
  if (stripped.notice) std::fprintf(stderr, "%s\n", stripped.notice->c_str());
  return std::move(stripped.text);
}

Error component_not_found(std::string_view name) { return Error(fmt::format("component '{}' not found", name)); }

}  // namespace tavrin::element
