#include "tavrin-diff/authorship.hpp"

#include <cstdint>

namespace tavrin::diff {

namespace {

// The characters two texts share at their start.
std::size_t shared_prefix_chars(std::string_view a, std::string_view b) {
  std::size_t bytes = 0;
  while (bytes < a.size() && bytes < b.size() && a[bytes] == b[bytes]) ++bytes;
  // A character cut in the middle is not shared.
  auto is_continuation = [](char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; };
  while (bytes > 0 && ((bytes < a.size() && is_continuation(a[bytes])) ||
                       (bytes < b.size() && is_continuation(b[bytes])))) {
    --bytes;
  }
  std::size_t chars = 0;
  for (std::size_t i = 0; i < bytes; ++i)
    if (!is_continuation(a[i])) ++chars;
  return chars;
}

}  // namespace

std::vector<std::string_view> diff_text_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    auto nl = text.find('\n', start);
    auto end = nl == std::string_view::npos ? text.size() : nl;
    auto line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::optional<std::string> annotate_diff_authorship(std::string_view diff_text) {
  std::vector<std::string> out;
  std::vector<std::string_view> pending;
  auto flush = [&] {
    for (auto removed : pending) out.push_back("[user-] " + std::string(removed));
    pending.clear();
  };
  for (auto line : diff_text_lines(diff_text)) {
    if (line.empty() || (line.size() > 3 && (line.starts_with("--- ") || line.starts_with("+++ ")))) continue;
    if (line.starts_with("@@ ")) {
      flush();
      continue;
    }
    if (line[0] == ' ') {
      flush();
      out.push_back("[agent] " + std::string(line.substr(1)));
    } else if (line[0] == '-') {
      pending.push_back(line.substr(1));
    } else if (line[0] == '+') {
      auto added = line.substr(1);
      if (pending.empty()) {
        out.push_back("[user+] " + std::string(added));
        continue;
      }
      auto removed = pending.back();
      pending.pop_back();
      auto m = std::min(added.size(), removed.size());
      if (m > 2 && shared_prefix_chars(added, removed) > m * 6 / 10) {
        out.push_back("[user~] " + std::string(added));
      } else {
        out.push_back("[user-] " + std::string(removed));
        out.push_back("[user+] " + std::string(added));
      }
    } else {
      flush();
      out.push_back("[agent] " + std::string(line));
    }
  }
  flush();
  if (out.empty()) return std::nullopt;
  std::string joined;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i > 0) joined.push_back('\n');
    joined.append(out[i]);
  }
  return joined;
}

bool is_head_marked_heading(std::string_view line) {
  constexpr std::string_view kSuffix = " (HEAD)";
  if (line.size() <= 6 || !line.ends_with(kSuffix)) return false;
  auto rest = line.substr(0, line.size() - kSuffix.size());
  std::size_t hashes = 0;
  while (hashes < rest.size() && rest[hashes] == '#') ++hashes;
  if (hashes < rest.size() && rest[hashes] == ' ' && hashes > 0) return true;
  return rest.find("### Re:") != std::string_view::npos || rest.find("## ") != std::string_view::npos;
}

bool is_boundary_marker_text(std::string_view trimmed_line) {
  return trimmed_line.starts_with("<!-- agent:boundary:");
}

}  // namespace tavrin::diff
