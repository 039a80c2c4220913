#include "tavrin-secret-redact/secret_redact.hpp"

#include <re2/re2.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "tavrin-base/fatal.hpp"

namespace tavrin::redact {
namespace {

// Unicode White_Space: the ASCII controls TAB..CR, NEL and the separators.
#define TAVRIN_WHITE_SPACE "\\x{09}-\\x{0D}\\x{85}\\p{Z}"

struct RedactionRule {
  std::unique_ptr<RE2> pattern;
  std::optional<std::string> label;  // none: the named-variable rule
};

struct RulePattern {
  const char* text;
  const char* label;
};

// Order is the order of application: the later rules see the labels the
// earlier ones wrote.
constexpr std::array<RulePattern, 8> kRulePatterns{{
    {"sk-proj-[A-Za-z0-9_-]{20,}", "OPENAI"},
    {"sk-svcacct-[A-Za-z0-9_-]{20,}", "OPENAI"},
    {"sk-[A-Za-z0-9]{40,}", "OPENAI"},
    {"AKIA[A-Z0-9]{16}", "AWS"},
    {"xoxb-[0-9]+-[0-9]+-[A-Za-z0-9]+", "SLACK"},
    {"ghp_[A-Za-z0-9]{36}", "GITHUB"},
    {"gho_[A-Za-z0-9]{36}", "GITHUB"},
    {"(OPENAI_API_KEY|ANTHROPIC_API_KEY|AWS_SECRET_ACCESS_KEY|CLOUDFLARE_API_TOKEN|XAI_API_KEY|"
     "OPENROUTER_API_KEY|STRIPE_API_KEY)([" TAVRIN_WHITE_SPACE "]*[:=][" TAVRIN_WHITE_SPACE
     "]*)([^" TAVRIN_WHITE_SPACE "]+)",
     nullptr},
}};

#undef TAVRIN_WHITE_SPACE

const std::vector<RedactionRule>& rule_table() {
  // Built once, on first use; other threads wait for it. RE2 keeps its
  // scratch space per matching call, so the shared table needs no lock.
  static const std::vector<RedactionRule> table = [] {
    std::vector<RedactionRule> rules;
    rules.reserve(kRulePatterns.size());
    for (std::size_t index = 0; index < kRulePatterns.size(); ++index) {
      RE2::Options options;
      options.set_log_errors(false);
      auto pattern = std::make_unique<RE2>(kRulePatterns[index].text, options);
      if (!pattern->ok())
        fatal_stop("secret redaction rule " + std::to_string(index + 1) + " does not compile: " + pattern->error());
      std::optional<std::string> label;
      if (kRulePatterns[index].label != nullptr) label = kRulePatterns[index].label;
      rules.push_back({std::move(pattern), std::move(label)});
    }
    return rules;
  }();
  return table;
}

// Text next to the word "passage " is prose about tokens, not a secret.
bool near_passage_word(std::string_view text, std::size_t start, std::size_t end) {
  constexpr std::string_view kWord = "passage ";
  const std::size_t from = start >= 16 ? start - 16 : 0;
  const std::size_t to = std::min(text.size(), end + 16);
  return text.substr(from, to - from).find(kWord) != std::string_view::npos;
}

void append_named_variable(std::string& out, const RE2& pattern, std::string_view match) {
  re2::StringPiece groups[4];
  if (!pattern.Match(match, 0, match.size(), RE2::UNANCHORED, groups, 4)) {
    out += "[REDACTED]";
    return;
  }
  out.append(groups[1].data(), groups[1].size());
  if (groups[2].data() == nullptr)
    out += '=';
  else
    out.append(groups[2].data(), groups[2].size());
  out += "[REDACTED]";
}

std::string apply_rule(const RedactionRule& rule, std::string working) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  std::size_t position = 0;
  re2::StringPiece whole;
  while (position < working.size() &&
         rule.pattern->Match(working, position, working.size(), RE2::UNANCHORED, &whole, 1)) {
    const auto start = static_cast<std::size_t>(whole.data() - working.data());
    const auto end = start + whole.size();
    spans.emplace_back(start, end);
    position = end;  // every rule needs one character at least, so a match is never empty
  }
  if (spans.empty()) return working;

  std::string out;
  out.reserve(working.size());
  std::size_t previous = 0;
  for (const auto& [start, end] : spans) {
    out.append(working, previous, start - previous);
    const std::string_view text = std::string_view(working).substr(start, end - start);
    if (near_passage_word(working, start, end))
      out += text;
    else if (rule.label)
      out += "[REDACTED_" + *rule.label + "]";
    else
      append_named_variable(out, *rule.pattern, text);
    previous = end;
  }
  out.append(working, previous, std::string::npos);
  return out;
}

}  // namespace

std::string redact_secrets(std::string_view text) {
  if (text.empty()) return {};
  std::string working(text);
  for (const auto& rule : rule_table()) working = apply_rule(rule, std::move(working));
  return working;
}

}  // namespace tavrin::redact
