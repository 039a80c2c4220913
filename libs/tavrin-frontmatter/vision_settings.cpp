#include "tavrin-frontmatter/vision_settings.hpp"

namespace tavrin::frontmatter {
namespace {

bool name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9'); }

}  // namespace

Result<std::string> normalize_vision_provider(std::string_view word) {
  std::string lower(word);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower == "openai" || lower == "anthropic") return lower;
  return fail("unknown vision provider '" + std::string(word) + "'. Valid: openai, anthropic");
}

Result<std::string> expand_vision_api_key(std::string_view value, const EnvLookup& env) {
  std::string out;
  for (std::size_t i = 0; i < value.size();) {
    if (value[i] != '$') {
      out.push_back(value[i++]);
      continue;
    }
    std::string_view name;
    std::size_t next = i + 1;
    if (next < value.size() && value[next] == '{') {
      auto close = value.find('}', next + 1);
      std::string_view inner =
          close == std::string_view::npos ? std::string_view{} : value.substr(next + 1, close - next - 1);
      bool ok = !inner.empty() && name_start(inner[0]);
      for (char c : inner) ok = ok && name_char(c);
      if (ok) {
        name = inner;
        next = close + 1;
      }
    } else if (next < value.size() && name_start(value[next])) {
      std::size_t end = next;
      while (end < value.size() && name_char(value[end])) ++end;
      name = value.substr(next, end - next);
      next = end;
    }
    if (name.empty()) {
      out.push_back(value[i++]);
      continue;
    }
    auto found = env(name);
    if (!found) return fail("vision api_key refers to the environment variable " + std::string(name) + ", which is not set");
    out += *found;
    i = next;
  }
  return out;
}

}  // namespace tavrin::frontmatter
