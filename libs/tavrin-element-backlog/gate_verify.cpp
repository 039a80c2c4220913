#include "tavrin-element-backlog/gate_verify.hpp"

#include <charconv>
#include <limits>

#include "tavrin-element-backlog/item_tokens.hpp"
#include "tavrin-element-backlog/list_edits.hpp"
#include "tavrin-element-backlog/text_scan.hpp"

namespace tavrin::backlog {
namespace {

constexpr std::string_view kMarkerOpen = "<!-- gate-verify";

// An optional leading "+", then ASCII digits.
template <class T>
std::optional<T> parse_unsigned(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  return parse_ascii_decimal<T>(text);
}

std::vector<std::string_view> split_on(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  while (true) {
    const std::size_t next = text.find(separator, at);
    parts.push_back(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
    if (next == std::string_view::npos) return parts;
    at = next + 1;
  }
}

std::string without_marker(std::string_view text) {
  const std::size_t open = text.find(kMarkerOpen);
  if (open == std::string_view::npos) return std::string(text);
  const std::size_t close = text.find("-->", open + kMarkerOpen.size());
  if (close == std::string_view::npos) return std::string(text);
  std::string out(trim_end_ws(text.substr(0, open)));
  const std::string_view after = text.substr(close + 3);
  if (!is_blank(after)) {
    if (!out.empty()) out += ' ';
    out += trim_start_ws(after);
  }
  return out;
}

// A value that holds a double quote or "-->" could not be read back whole
// from the comment, so it is refused rather than written.
Status refuse_unreadable_value(std::string_view key, const std::optional<std::string>& value) {
  if (value && (value->find('"') != std::string::npos || value->find("-->") != std::string::npos))
    return fail("pending set-verify: " + std::string(key) + " value must not contain `\"` or `-->`: " + *value);
  return {};
}

}  // namespace

GateVerifySpec parse_gate_verify_spec(std::string_view spec) {
  GateVerifySpec out;
  for (std::string_view raw : split_on(spec, ';')) {
    const std::string_view piece = trim_ws(raw);
    const std::size_t eq = piece.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = trim_ws(piece.substr(0, eq));
    std::string_view value = trim_ws(piece.substr(eq + 1));
    if (value.substr(0, 8) == "ops_log:") value = trim_ws(value.substr(8));
    std::optional<std::string> marker;
    if (!value.empty()) marker = std::string(value);
    if (key == "verify") out.verify = marker;
    else if (key == "disproof") out.disproof = marker;
  }
  return out;
}

Result<std::string> pending_set_verify(std::string_view body, std::string_view id, std::string_view spec,
                                       std::uint64_t now_seconds) {
  const std::string normalized = normalize_item_id(id);
  TAVRIN_TRY(refuse_empty_item_id(normalized));
  const GateVerifySpec parsed = parse_gate_verify_spec(spec);
  if (!parsed.verify && !parsed.disproof)
    return fail("pending set-verify: spec must include verify=... and/or disproof=..., got: " + std::string(spec));
  TAVRIN_TRY(refuse_unreadable_value("verify", parsed.verify));
  TAVRIN_TRY(refuse_unreadable_value("disproof", parsed.disproof));
  auto entries = parse_tracked_items(body);
  const auto index = find_tracked_item_index(entries, normalized);
  if (!index) return fail("pending set-verify: no item with id [#" + normalized + "]");
  const ItemState state = entries[*index].item.state;
  if (state != ItemState::Gated)
    return fail("pending set-verify: item [#" + normalized +
                "] must be gated ([/]) to set a verify predicate, current state: [" +
                (state == ItemState::Open ? " " : "x") + "]");
  std::string marker(kMarkerOpen);
  if (parsed.verify) marker += " verify=\"" + *parsed.verify + "\"";
  if (parsed.disproof) marker += " disproof=\"" + *parsed.disproof + "\"";
  marker += " set_at=\"" + std::to_string(now_seconds) + "\" -->";
  for (auto& entry : entries) {
    if (!entry.is_item() || entry.item.id != normalized) continue;
    const std::string cleaned = without_marker(entry.item.text);
    const std::string_view kept = trim_end_ws(cleaned);
    entry.item.text = is_blank(cleaned) ? marker : std::string(kept) + " " + marker;
  }
  return render_tracked_items(entries);
}

std::vector<GateVerifyPredicate> gate_verify_predicates(const std::vector<TrackedItem>& items) {
  std::vector<GateVerifyPredicate> out;
  for (const auto& item : items) {
    if (item.state != ItemState::Gated) continue;
    const std::size_t open = item.text.find(kMarkerOpen);
    if (open == std::string::npos) continue;
    const std::size_t close = item.text.find("-->", open + kMarkerOpen.size());
    if (close == std::string::npos) continue;
    const std::string_view marker_body =
        std::string_view(item.text).substr(open + kMarkerOpen.size(), close - open - kMarkerOpen.size());
    GateVerifyPredicate predicate;
    predicate.id = item.id;
    auto key_char = [](char c) { return is_ascii_alnum(c) || c == '_'; };
    std::size_t i = 0;
    while (i < marker_body.size()) {
      while (i < marker_body.size() && !key_char(marker_body[i])) ++i;
      const std::size_t key_start = i;
      while (i < marker_body.size() && key_char(marker_body[i])) ++i;
      const std::string_view key = marker_body.substr(key_start, i - key_start);
      while (i < marker_body.size() && marker_body[i] == ' ') ++i;
      if (i >= marker_body.size()) break;
      if (marker_body[i] != '=') continue;
      ++i;
      while (i < marker_body.size() && marker_body[i] == ' ') ++i;
      if (i >= marker_body.size()) break;
      if (marker_body[i] != '"') continue;
      const std::size_t value_start = ++i;
      std::size_t value_end = marker_body.find('"', value_start);
      if (value_end == std::string_view::npos) value_end = marker_body.size();
      const std::string_view value = marker_body.substr(value_start, value_end - value_start);
      i = value_end == marker_body.size() ? value_end : value_end + 1;
      if (key == "verify") predicate.verify = std::string(value);
      else if (key == "disproof") predicate.disproof = std::string(value);
      else if (key == "set_at") predicate.set_at = parse_unsigned<std::uint64_t>(trim_ws(value));
    }
    if ((predicate.verify && !predicate.verify->empty()) || (predicate.disproof && !predicate.disproof->empty()))
      out.push_back(std::move(predicate));
  }
  return out;
}

std::optional<std::int64_t> parse_utc_timestamp(std::string_view text) {
  std::string_view t = trim_ws(text);
  if (auto seconds = parse_unsigned<std::uint64_t>(t)) {
    if (*seconds > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(*seconds);
  }
  if (!t.empty() && t.back() == 'Z') t.remove_suffix(1);
  const std::size_t tee = t.find('T');
  if (tee == std::string_view::npos) return std::nullopt;
  const auto date = split_on(t.substr(0, tee), '-');
  const auto time = split_on(t.substr(tee + 1), ':');
  if (date.size() != 3 || time.size() != 3) return std::nullopt;
  std::string_view year_text = date[0];
  if (!year_text.empty() && year_text.front() == '+') year_text.remove_prefix(1);
  const auto year = parse_unsigned<std::int64_t>(year_text);
  const auto month = parse_unsigned<std::uint32_t>(date[1]);
  const auto day = parse_unsigned<std::uint32_t>(date[2]);
  const auto hour = parse_unsigned<std::uint32_t>(time[0]);
  const auto minute = parse_unsigned<std::uint32_t>(time[1]);
  const auto second = parse_unsigned<std::uint32_t>(time[2]);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60)
    return std::nullopt;
  if (*year > 100000000) return std::nullopt;  // keeps the arithmetic in range
  const std::int64_t days = days_from_civil(*year, *month, *day);
  const std::int64_t seconds = days * 86400 + *hour * 3600 + *minute * 60 + *second;
  if (seconds < 0) return std::nullopt;
  return seconds;
}

std::optional<std::pair<std::int64_t, std::string>> split_ops_log_line(std::string_view line) {
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  const auto seconds = parse_utc_timestamp(trim_ws(line.substr(1, close - 1)));
  if (!seconds) return std::nullopt;
  return std::pair{*seconds, std::string(trim_start_ws(line.substr(close + 1)))};
}

}  // namespace tavrin::backlog
