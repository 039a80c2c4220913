#include "cli/matches.hpp"

namespace tavrin::cli {

const ArgValues* Matches::find(std::string_view id) const {
  for (const auto& a : args_)
    if (a.id == id) return &a;
  return nullptr;
}

ArgValues& Matches::values_for(std::string_view id) {
  for (auto& a : args_)
    if (a.id == id) return a;
  args_.push_back(ArgValues{id, {}, 0, false});
  return args_.back();
}

bool Matches::present(std::string_view id) const {
  const ArgValues* a = find(id);
  return a != nullptr && a->occurrences > 0;
}

std::optional<std::string> Matches::one(std::string_view id) const {
  const ArgValues* a = find(id);
  if (a == nullptr || a->values.empty()) return std::nullopt;
  return a->values.front();
}

std::vector<std::string> Matches::many(std::string_view id) const {
  const ArgValues* a = find(id);
  return a == nullptr ? std::vector<std::string>() : a->values;
}

std::vector<std::pair<std::string, std::string>> Matches::pairs(std::string_view id) const {
  std::vector<std::pair<std::string, std::string>> out;
  const ArgValues* a = find(id);
  if (a == nullptr) return out;
  for (size_t i = 0; i + 1 < a->values.size(); i += 2) out.emplace_back(a->values[i], a->values[i + 1]);
  return out;
}

}  // namespace tavrin::cli
