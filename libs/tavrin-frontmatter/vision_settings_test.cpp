#include "tavrin-frontmatter/vision_settings.hpp"

#include <gtest/gtest.h>

#include <map>

namespace tavrin::frontmatter {
namespace {

TEST(VisionSettings, Provider) {
  EXPECT_EQ(normalize_vision_provider("OpenAI").value(), "openai");
  EXPECT_EQ(normalize_vision_provider("anthropic").value(), "anthropic");
  EXPECT_EQ(normalize_vision_provider("Gemini").error().message(), "unknown vision provider 'Gemini'. Valid: openai, anthropic");
}

TEST(VisionSettings, ApiKeyExpandsOnlyEnvironmentVariables) {
  std::map<std::string, std::string> vars{{"KEY", "sk-1"}, {"B", "x"}};
  EnvLookup env = [&](std::string_view n) -> std::optional<std::string> {
    auto it = vars.find(std::string(n));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
  struct Case {
    std::string value;
    std::string key;
  };
  const Case cases[] = {
      {"$KEY", "sk-1"},
      {"${KEY}", "sk-1"},
      {"pre-${B}-$B.post", "pre-x-x.post"},
      {"$(cat /etc/passwd)", "$(cat /etc/passwd)"},
      {"`id`; $B", "`id`; x"},
      {"plain-key", "plain-key"},
      {"cost$", "cost$"},
      {"${}", "${}"},
      {"$1", "$1"},
  };
  for (const auto& c : cases) EXPECT_EQ(expand_vision_api_key(c.value, env).value(), c.key) << c.value;
  EXPECT_EQ(expand_vision_api_key("$MISSING", env).error().message(),
            "vision api_key refers to the environment variable MISSING, which is not set");
}

}  // namespace
}  // namespace tavrin::frontmatter
