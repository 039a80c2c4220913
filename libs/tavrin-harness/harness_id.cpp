#include "tavrin-harness/harness_id.hpp"

#include <cstdint>
#include <cstdlib>

namespace tavrin::harness {
namespace {

struct Marker {
  const char* variable;
  std::string_view harness;
};

constexpr Marker kMarkers[] = {
    {"CLAUDE_CODE_SESSION", kClaudeCode}, {"CLAUDE_CODE", kClaudeCode}, {"CLAUDECODE", kClaudeCode},
    {"CODEX_SESSION", kCodex},            {"CODEX_THREAD_ID", kCodex},  {"CODEX_CLI", kCodex},
    {"CODEX", kCodex},                    {"OPENCODE_CLIENT", kOpenCode}, {"OPENCODE", kOpenCode},
};

struct Alias {
  std::string_view name;
  std::string_view id;
};

constexpr Alias kAliases[] = {
    {"claude", kClaudeCode},   {"claude-code", kClaudeCode}, {"claudecode", kClaudeCode},
    {"claude-code-cli", kClaudeCode}, {"codex", kCodex},     {"codex-cli", kCodex},
    {"openai-codex", kCodex},  {"opencode", kOpenCode},      {"open-code", kOpenCode},
    {"opencode-ai", kOpenCode},
};

bool is_white_space(std::uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0d) || cp == 0x20 || cp == 0x85 || cp == 0xa0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200a) || cp == 0x2028 || cp == 0x2029 || cp == 0x202f ||
         cp == 0x205f || cp == 0x3000;
}

// Byte length of the white-space code point starting at `pos`, 0 if none.
std::size_t white_space_at(std::string_view s, std::size_t pos) {
  unsigned char c = static_cast<unsigned char>(s[pos]);
  if (c < 0x80) return is_white_space(c) ? 1 : 0;
  std::size_t len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : 0;
  if (len == 0 || pos + len > s.size()) return 0;
  std::uint32_t cp = len == 2 ? (c & 0x1f) : (c & 0x0f);
  for (std::size_t i = 1; i < len; ++i) {
    unsigned char cc = static_cast<unsigned char>(s[pos + i]);
    if ((cc & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3f);
  }
  return is_white_space(cp) ? len : 0;
}

// Byte length of the white-space code point ending just before `end`.
std::size_t white_space_before(std::string_view s, std::size_t end) {
  for (std::size_t len = 1; len <= 3 && len <= end; ++len) {
    if (white_space_at(s, end - len) == len) return len;
  }
  return 0;
}

std::string normalise(std::string_view name) {
  std::size_t begin = 0;
  std::size_t end = name.size();
  while (begin < end) {
    std::size_t len = white_space_at(name, begin);
    if (len == 0) break;
    begin += len;
  }
  while (end > begin) {
    std::size_t len = white_space_before(name, end);
    if (len == 0) break;
    end -= len;
  }
  std::string out(name.substr(begin, end - begin));
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == ' ' || c == '_') c = '-';
  }
  return out;
}

std::string alias_or_self(std::string normalised) {
  for (const auto& alias : kAliases) {
    if (alias.name == normalised) return std::string(alias.id);
  }
  return normalised;
}

}  // namespace

std::string detect_harness_from_env() {
  return detect_harness_from_env([](const char* name) { return std::getenv(name) != nullptr; });
}

std::string detect_harness_from_env(const EnvPresence& is_set) {
  for (const auto& marker : kMarkers) {
    if (is_set(marker.variable)) return std::string(marker.harness);
  }
  return std::string(kDefault);
}

std::string canonical_harness_id(std::string_view name) {
  std::string normalised = normalise(name);
  if (normalised.empty()) return std::string(kDefault);
  return alias_or_self(std::move(normalised));
}

std::optional<std::string> configured_harness_id(std::string_view name) {
  std::string normalised = normalise(name);
  if (normalised.empty() || normalised == kDefault || normalised == "generic") return std::nullopt;
  return alias_or_self(std::move(normalised));
}

}  // namespace tavrin::harness
