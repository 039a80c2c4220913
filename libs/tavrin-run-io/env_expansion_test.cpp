#include "tavrin-run-io/env_expansion.hpp"

#include <gtest/gtest.h>

namespace tavrin::run {
namespace {

TEST(ExpandEnvWithShell, LaterValuesSeeEarlierOnes) {
  EnvEntries env{{"A", "1"}, {"NOVALUE", std::nullopt}, {"B", "${A}-x"}, {"EMPTY", "$TAVRIN_SURELY_UNSET_VAR"}};
  auto out = expand_env_with_shell(env);
  ASSERT_TRUE(out) << out.error().report();
  EXPECT_EQ(*out, (EnvEntries{{"A", "1"}, {"NOVALUE", std::nullopt}, {"B", "1-x"}, {"EMPTY", ""}}));
}

TEST(ExpandEnvWithShell, NoValuesStartNoShell) {
  EnvEntries env{{"not a name", std::nullopt}};
  EXPECT_EQ(expand_env_with_shell(env), env);
  EXPECT_EQ(expand_env_with_shell({}), EnvEntries{});
}

TEST(ExpandEnvWithShell, RefusesNamesOutsideShellSyntax) {
  for (std::string name : {"A;touch x", "1A", "A-B", "", "\u00e9"}) {
    auto out = expand_env_with_shell({{name, "v"}});
    ASSERT_FALSE(out) << name;
    EXPECT_NE(out.error().message().find("invalid env variable name"), std::string::npos);
  }
  EXPECT_TRUE(is_valid_env_name("_A1"));
}

TEST(ExpandEnvWithShell, ShellFailureCarriesItsStandardError) {
  auto out = expand_env_with_shell({{"A", "${UNSET_FOR_TEST:?missing value}"}});
  ASSERT_FALSE(out);
  EXPECT_TRUE(out.error().message().starts_with("env expansion failed: ")) << out.error().message();
  EXPECT_NE(out.error().message().find("missing value"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::run
