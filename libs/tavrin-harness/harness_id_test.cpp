#include "tavrin-harness/harness_id.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tavrin::harness {
namespace {

EnvPresence env_with(std::set<std::string> names) {
  return [names = std::move(names)](const char* name) { return names.contains(name); };
}

TEST(DetectHarnessFromEnv, FirstMarkerInFixedOrderDecides) {
  struct Case {
    std::set<std::string> set;
    std::string_view expected;
  };
  const Case cases[] = {
      {{}, kDefault},
      {{"CLAUDECODE"}, kClaudeCode},
      {{"CODEX_THREAD_ID", "OPENCODE"}, kCodex},
      {{"OPENCODE_CLIENT", "CLAUDE_CODE"}, kClaudeCode},
      {{"OPENCODE"}, kOpenCode},
      {{"CODEX"}, kCodex},
      {{"TMUX", "HOME"}, kDefault},
  };
  for (const auto& c : cases) EXPECT_EQ(detect_harness_from_env(env_with(c.set)), c.expected);
}

TEST(CanonicalHarnessId, FoldsVariantsAndPassesOthersThrough) {
  struct Case {
    std::string_view name;
    std::string_view canonical;
    std::optional<std::string> configured;
  };
  const Case cases[] = {
      {"  Claude Code \t", "claude-code", "claude-code"},
      {"OPEN_CODE", "opencode", "opencode"},
      {"OpenAI Codex", "codex", "codex"},
      {"Claude-Code-CLI", "claude-code", "claude-code"},
      {"claude", "claude-code", "claude-code"},
      {"", "default", std::nullopt},
      {"   ", "default", std::nullopt},
      {"\xe3\x80\x80", "default", std::nullopt},  // ideographic space only
      {"default", "default", std::nullopt},
      {"DEFAULT", "default", std::nullopt},
      {"Generic", "generic", std::nullopt},
      {"My_Agent", "my-agent", "my-agent"},
      {"my\tagent", "my\tagent", "my\tagent"},
      {"\xc3\x89lan Agent", "\xc3\x89lan-agent", "\xc3\x89lan-agent"},  // É stays upper case
  };
  for (const auto& c : cases) {
    EXPECT_EQ(canonical_harness_id(c.name), c.canonical) << c.name;
    EXPECT_EQ(configured_harness_id(c.name), c.configured) << c.name;
  }
}

}  // namespace
}  // namespace tavrin::harness
