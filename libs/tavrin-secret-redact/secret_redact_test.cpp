#include "tavrin-secret-redact/secret_redact.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tavrin::redact {
namespace {

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

// Fake token bodies, assembled so that no token-shaped literal sits in the
// source.
const std::string kAws = "AKIA" + repeat('B', 16);
const std::string kGithub = "ghp" + std::string("_") + repeat('a', 36);
const std::string kOauth = "gho" + std::string("_") + repeat('7', 36);
const std::string kProject = "sk-" + std::string("proj-") + repeat('x', 24);
const std::string kOld40 = "sk-" + repeat('Q', 40);

struct Case {
  const char* name;
  std::string input;
  std::string expected;
};

TEST(RedactSecrets, RewritesEachFormAsItsRuleSays) {
  const std::vector<Case> cases = {
      {"empty", "", ""},
      {"plain text stays byte for byte", "nothing secret here\r\n\tjust text", "nothing secret here\r\n\tjust text"},
      {"project key", "key " + kProject + " end", "key [REDACTED_OPENAI] end"},
      {"service account key", "sk-" + std::string("svcacct-") + repeat('y', 20), "[REDACTED_OPENAI]"},
      {"older key with 40 characters", kOld40 + "!", "[REDACTED_OPENAI]!"},
      {"older key with 39 characters is not a key", "sk-" + repeat('Q', 39), "sk-" + repeat('Q', 39)},
      {"aws id takes exactly 16", kAws + "CDE", "[REDACTED_AWS]CDE"},
      {"github token takes exactly 36", kGithub + "bb", "[REDACTED_GITHUB]bb"},
      {"github oauth token", "x" + kOauth, "x[REDACTED_GITHUB]"},
      {"slack bot token", "xox" + std::string("b-123-456-abcDEF9 next"), "[REDACTED_SLACK] next"},
      {"two tokens apart get two labels", kAws + " " + kAws, "[REDACTED_AWS] [REDACTED_AWS]"},
      {"two project keys glued form one match", kProject + kProject, "[REDACTED_OPENAI]"},
      {"assignment keeps blanks and sign", "OPENAI_API_KEY = abc123", "OPENAI_API_KEY = [REDACTED]"},
      {"assignment with colon", "ANTHROPIC_API_KEY:abc", "ANTHROPIC_API_KEY:[REDACTED]"},
      {"quoted value loses quotes and comma", "[STRIPE_API_KEY=\"v1\", next]", "[STRIPE_API_KEY=[REDACTED] next]"},
      {"value on the next indented line", "OPENAI_API_KEY:\n    value", "OPENAI_API_KEY:\n    [REDACTED]"},
      {"nothing after the sign stays", "OPENAI_API_KEY =  \n", "OPENAI_API_KEY =  \n"},
      {"longer name ending in a known one", "MY_OPENAI_API_KEY=v", "MY_OPENAI_API_KEY=[REDACTED]"},
      {"lower-case forms are not matched", "openai_api_key=v akia" + repeat('B', 16),
       "openai_api_key=v akia" + repeat('B', 16)},
      {"label value is reduced again", "OPENAI_API_KEY=" + kProject, "OPENAI_API_KEY=[REDACTED]"},
      {"label already present", "XAI_API_KEY=[REDACTED_OPENAI]", "XAI_API_KEY=[REDACTED]"},
      {"unicode blank separator", "XAI_API_KEY\u00a0=\u2003v", "XAI_API_KEY\u00a0=\u2003[REDACTED]"},
      {"passage word nearby keeps the token", "a passage " + kAws, "a passage " + kAws},
      {"passage word far away", "a passage " + repeat('.', 20) + kAws, "a passage " + repeat('.', 20) + "[REDACTED_AWS]"},
  };
  for (const auto& c : cases) EXPECT_EQ(redact_secrets(c.input), c.expected) << c.name;
}

TEST(RedactSecrets, ConcurrentCallsAgree) {
  const std::string input = "OPENAI_API_KEY=" + kOld40 + " and " + kAws;
  std::vector<std::thread> threads;
  std::vector<std::string> results(8);
  for (std::size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&, i] { results[i] = redact_secrets(input); });
  for (auto& thread : threads) thread.join();
  for (const auto& result : results) EXPECT_EQ(result, "OPENAI_API_KEY=[REDACTED] and [REDACTED_AWS]");
}

}  // namespace
}  // namespace tavrin::redact
