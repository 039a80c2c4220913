#include "tavrin-frontmatter/value_sets.hpp"

#include <utility>

namespace tavrin::frontmatter {
namespace {

template <class E>
struct WordTable;

template <>
struct WordTable<FreeTextExecutionMode> {
  static constexpr std::pair<std::string_view, FreeTextExecutionMode> entries[] = {
      {"auto", FreeTextExecutionMode::Auto}, {"goal", FreeTextExecutionMode::Goal}, {"queue", FreeTextExecutionMode::Queue}};
};
template <>
struct WordTable<TavrinWrite> {
  static constexpr std::pair<std::string_view, TavrinWrite> entries[] = {{"merge", TavrinWrite::Merge},
                                                                        {"crdt", TavrinWrite::Crdt}};
};
template <>
struct WordTable<TavrinFormat> {
  static constexpr std::pair<std::string_view, TavrinFormat> entries[] = {
      {"inline", TavrinFormat::Inline}, {"append", TavrinFormat::Inline}, {"template", TavrinFormat::Template}};
};
template <>
struct WordTable<PendingCaptureGuardMode> {
  static constexpr std::pair<std::string_view, PendingCaptureGuardMode> entries[] = {
      {"warn", PendingCaptureGuardMode::Warn}, {"error", PendingCaptureGuardMode::Strict},
      {"strict", PendingCaptureGuardMode::Strict}, {"off", PendingCaptureGuardMode::Off}};
};
template <>
struct WordTable<LintDialectMode> {
  static constexpr std::pair<std::string_view, LintDialectMode> entries[] = {
      {"warn", LintDialectMode::Warn}, {"error", LintDialectMode::Strict},
      {"strict", LintDialectMode::Strict}, {"off", LintDialectMode::Off}};
};
template <>
struct WordTable<CodexNetworkAccess> {
  static constexpr std::pair<std::string_view, CodexNetworkAccess> entries[] = {
      {"inherit", CodexNetworkAccess::Inherit}, {"enabled", CodexNetworkAccess::Enabled},
      {"disabled", CodexNetworkAccess::Disabled}};
};
template <>
struct WordTable<CollaborationMode> {
  static constexpr std::pair<std::string_view, CollaborationMode> entries[] = {
      {"single_user", CollaborationMode::SingleUser}, {"shared", CollaborationMode::Shared}};
};
template <>
struct WordTable<Tier> {
  static constexpr std::pair<std::string_view, Tier> entries[] = {
      {"auto", Tier::Auto}, {"low", Tier::Low}, {"med", Tier::Med}, {"high", Tier::High}};
};

template <class E>
std::string_view canonical_word(E v) {
  // The first word listed for a value is its canonical one, except where an
  // alias is listed before it (append, error).
  std::string_view found;
  for (const auto& [w, value] : WordTable<E>::entries) {
    if (value != v) continue;
    if (w == "append" || w == "error") continue;
    found = w;
    break;
  }
  return found;
}

}  // namespace

std::string_view word(FreeTextExecutionMode v) { return canonical_word(v); }
std::string_view word(TavrinWrite v) { return canonical_word(v); }
std::string_view word(TavrinFormat v) { return canonical_word(v); }
std::string_view word(PendingCaptureGuardMode v) { return canonical_word(v); }
std::string_view word(LintDialectMode v) { return canonical_word(v); }
std::string_view word(CodexNetworkAccess v) { return canonical_word(v); }
std::string_view word(CollaborationMode v) { return canonical_word(v); }
std::string_view word(Tier v) { return canonical_word(v); }

std::string unknown_variant_message(std::string_view text, const std::vector<std::string_view>& words) {
  std::string out = "unknown variant `" + std::string(text) + "`, expected ";
  if (words.size() == 2) return out + "`" + std::string(words[0]) + "` or `" + std::string(words[1]) + "`";
  if (words.size() == 1) return out + "`" + std::string(words[0]) + "`";
  out += "one of ";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i) out += ", ";
    out += "`" + std::string(words[i]) + "`";
  }
  return out;
}

template <class E>
const std::vector<std::string_view>& accepted_words() {
  static const std::vector<std::string_view> words = [] {
    std::vector<std::string_view> out;
    for (const auto& [w, value] : WordTable<E>::entries) out.push_back(w);
    return out;
  }();
  return words;
}

template <class E>
std::optional<E> read_word(std::string_view text, std::string* error) {
  for (const auto& [w, value] : WordTable<E>::entries)
    if (w == text) return value;
  if (error) *error = unknown_variant_message(text, accepted_words<E>());
  return std::nullopt;
}

#define TAVRIN_WORD_SET(E)                                                   \
  template std::optional<E> read_word<E>(std::string_view, std::string*);    \
  template const std::vector<std::string_view>& accepted_words<E>();
TAVRIN_WORD_SET(FreeTextExecutionMode)
TAVRIN_WORD_SET(TavrinWrite)
TAVRIN_WORD_SET(TavrinFormat)
TAVRIN_WORD_SET(PendingCaptureGuardMode)
TAVRIN_WORD_SET(LintDialectMode)
TAVRIN_WORD_SET(CodexNetworkAccess)
TAVRIN_WORD_SET(CollaborationMode)
TAVRIN_WORD_SET(Tier)
#undef TAVRIN_WORD_SET

}  // namespace tavrin::frontmatter
