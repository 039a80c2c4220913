#include "tavrin-element-backlog/item_tokens.hpp"

#include <charconv>

#include "tavrin-element-backlog/text_scan.hpp"

namespace tavrin::backlog {
namespace {

std::optional<std::int64_t> parse_date_value(std::string_view value) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  while (true) {
    const std::size_t dash = value.find('-', at);
    parts.push_back(value.substr(at, dash == std::string_view::npos ? std::string_view::npos : dash - at));
    if (dash == std::string_view::npos) break;
    at = dash + 1;
  }
  if (parts.size() != 3) return std::nullopt;
  const auto year = parse_ascii_decimal<std::int64_t>(parts[0]);
  const auto month = parse_ascii_decimal<std::uint32_t>(parts[1]);
  const auto day = parse_ascii_decimal<std::uint32_t>(parts[2]);
  if (!year || !month || !day) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
  return days_from_civil(*year, *month, *day);
}

}  // namespace

std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
  const std::int64_t y = month <= 2 ? year - 1 : year;
  const std::int64_t era = (y < 0 ? y - 399 : y) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * ((static_cast<std::int64_t>(month) + 9) % 12) + 2) / 5 + day - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

std::optional<std::int64_t> parse_not_before_token(std::string_view text) {
  constexpr std::string_view kKey = "not-before=";
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(kKey, from);
    if (at == std::string_view::npos) return std::nullopt;
    from = at + 1;
    if (at > 0 && is_id_char(text[at - 1])) continue;
    std::size_t end = at + kKey.size();
    while (end < text.size() && (is_ascii_digit(text[end]) || text[end] == '-')) ++end;
    if (auto day = parse_date_value(text.substr(at + kKey.size(), end - at - kKey.size()))) return day;
  }
}

std::vector<std::string> parse_after_token(std::string_view text) {
  constexpr std::string_view kKey = "after=";
  std::vector<std::string> out;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(kKey, from);
    if (at == std::string_view::npos) return out;
    from = at + kKey.size();
    if (at > 0 && is_ascii_alnum(text[at - 1])) continue;
    std::size_t end = from;
    auto value_char = [](char c) {
      return is_ascii_alnum(c) || c == '#' || c == ',' || c == '-' || c == '[' || c == ']' || c == '_';
    };
    while (end < text.size() && value_char(text[end])) ++end;
    const std::string_view value = text.substr(from, end - from);
    std::size_t piece_start = 0;
    while (piece_start <= value.size()) {
      std::size_t comma = value.find(',', piece_start);
      if (comma == std::string_view::npos) comma = value.size();
      std::string_view piece = trim_ws(value.substr(piece_start, comma - piece_start));
      auto strip = [](char c) { return c == '#' || c == '[' || c == ']'; };
      while (!piece.empty() && strip(piece.front())) piece.remove_prefix(1);
      while (!piece.empty() && strip(piece.back())) piece.remove_suffix(1);
      if (!piece.empty() && all_id_chars(piece)) out.push_back(ascii_lower(piece));
      piece_start = comma + 1;
    }
  }
}

}  // namespace tavrin::backlog
