#include "app/log_filter.hpp"

#include <algorithm>
#include <cctype>

namespace tavrin::app {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
  return out;
}

// A level name, or "off".
struct ParsedLevel {
  bool ok = false;
  std::optional<trace::Level> level;  // none: off
};

ParsedLevel parse_level(std::string_view text) {
  std::string name = lower(text);
  if (name == "trace") return {true, trace::Level::kTrace};
  if (name == "debug") return {true, trace::Level::kDebug};
  if (name == "info") return {true, trace::Level::kInfo};
  if (name == "warn") return {true, trace::Level::kWarn};
  if (name == "error") return {true, trace::Level::kError};
  if (name == "off") return {true, std::nullopt};
  return {};
}

bool valid_target(std::string_view target) {
  // The target proper, then an optional span selector in brackets.
  size_t bracket = target.find('[');
  std::string_view name = target.substr(0, bracket);
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '-' || c == '.')) return false;
  if (bracket == std::string_view::npos) return !name.empty();
  std::string_view span = target.substr(bracket);
  return span.back() == ']' && std::count(span.begin(), span.end(), '[') == std::count(span.begin(), span.end(), ']');
}

bool target_matches(std::string_view pattern, std::string_view target) {
  if (pattern.empty()) return true;
  return target == pattern || (target.size() > pattern.size() && target.starts_with(pattern) &&
                               target.substr(pattern.size()).starts_with("::"));
}

}  // namespace

std::optional<LogFilter> LogFilter::parse(std::string_view value) {
  LogFilter filter;
  size_t start = 0;
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    std::string_view piece = value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    start = comma == std::string_view::npos ? value.size() + 1 : comma + 1;
    while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
    if (piece.empty()) continue;

    if (auto parsed = parse_level(piece); parsed.ok) {
      filter.directives_.push_back({"", parsed.level});
      continue;
    }
    // The level follows the last '=' outside a span selector.
    size_t close = piece.rfind(']');
    size_t eq = piece.find('=', close == std::string_view::npos ? 0 : close);
    if (eq != std::string_view::npos && piece.find('=', eq + 1) != std::string_view::npos) return std::nullopt;
    std::string_view target = eq == std::string_view::npos ? piece : piece.substr(0, eq);
    if (!valid_target(target)) return std::nullopt;
    std::optional<trace::Level> level = trace::Level::kTrace;
    if (eq != std::string_view::npos) {
      auto parsed = parse_level(piece.substr(eq + 1));
      if (!parsed.ok) return std::nullopt;
      level = parsed.level;
    }
    size_t bracket = target.find('[');
    filter.directives_.push_back({std::string(target.substr(0, bracket)), level});
  }
  return filter;
}

LogFilter LogFilter::fallback() {
  LogFilter filter;
  filter.directives_.push_back({"", trace::Level::kDebug});
  return filter;
}

bool LogFilter::enabled(trace::Level level, std::string_view target) const {
  // The most specific directive that names this target decides.
  const Directive* best = nullptr;
  for (const auto& d : directives_) {
    if (!target_matches(d.target, target)) continue;
    if (best == nullptr || d.target.size() >= best->target.size()) best = &d;
  }
  if (best == nullptr || !best->level) return false;
  return static_cast<int>(level) >= static_cast<int>(*best->level);
}

}  // namespace tavrin::app
