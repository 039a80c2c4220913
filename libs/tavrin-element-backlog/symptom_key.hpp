#pragma once
// Symptom keys: "[symptom-key invariant=… document=… component=… content_hash=…]"
// markers that let a fault filed twice become one item with evidence lines.
#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"

namespace tavrin::backlog {

struct SymptomKey {
  std::string invariant;
  std::string document;
  std::string component;
  std::string content_hash;
  friend bool operator==(const SymptomKey&, const SymptomKey&) = default;
};

Result<std::optional<SymptomKey>> parse_symptom_key(std::string_view text);
Result<std::string> validate_symptom_key_field(std::string_view field, std::string_view value);

}  // namespace tavrin::backlog
