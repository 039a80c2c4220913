#include "tavrin-element-backlog/symptom_key.hpp"

#include <array>

#include "tavrin-element-backlog/text_scan.hpp"

namespace tavrin::backlog {

Result<std::string> validate_symptom_key_field(std::string_view field, std::string_view value) {
  if (trim_ws(value).empty()) return fail("symptom-key " + std::string(field) + " must not be empty");
  bool safe = trim_ws(value).size() == value.size();
  for (char c : value)
    if (!(is_ascii_alnum(c) || c == '-' || c == '.' || c == '/' || c == ':' || c == '_')) safe = false;
  if (!safe)
    return fail("symptom-key " + std::string(field) + " must be a single field-safe token: " + std::string(value));
  return std::string(value);
}

Result<std::optional<SymptomKey>> parse_symptom_key(std::string_view text) {
  constexpr std::string_view kOpen = "[symptom-key ";
  const std::size_t open = text.find(kOpen);
  if (open == std::string_view::npos) return std::optional<SymptomKey>();
  const std::size_t close = text.find(']', open + kOpen.size());
  if (close == std::string_view::npos) return fail("symptom-key marker is missing closing `]`");
  constexpr std::array<std::string_view, 4> kFields = {"invariant", "document", "component", "content_hash"};
  std::array<std::optional<std::string>, 4> values;
  for (std::string_view token : split_white_space(text.substr(open + kOpen.size(), close - open - kOpen.size()))) {
    const std::size_t eq = token.find('=');
    if (eq == std::string_view::npos) return fail("symptom-key field must be key=value: " + std::string(token));
    const std::string_view key = token.substr(0, eq);
    std::size_t index = kFields.size();
    for (std::size_t i = 0; i < kFields.size(); ++i)
      if (kFields[i] == key) index = i;
    if (index == kFields.size()) return fail("unknown symptom-key field `" + std::string(key) + "`");
    if (values[index]) return fail("duplicate symptom-key field `" + std::string(key) + "`");
    values[index] = TAVRIN_TRY(validate_symptom_key_field(key, token.substr(eq + 1)));
  }
  for (std::size_t i = 0; i < kFields.size(); ++i)
    if (!values[i]) return fail("symptom-key missing " + std::string(kFields[i]));
  return std::optional<SymptomKey>(SymptomKey{*values[0], *values[1], *values[2], *values[3]});
}

}  // namespace tavrin::backlog
