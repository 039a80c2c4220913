#include "tavrin-frontmatter/user_config.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace tavrin::frontmatter {
namespace {

EnvLookup env_of(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(UserConfigPath, XdgFirstThenHomeAndNeverTheWorkingFolder) {
  struct Case {
    std::map<std::string, std::string> env;
    std::optional<fs::path> path;
  };
  const Case cases[] = {
      {{{"XDG_CONFIG_HOME", "/x/conf"}, {"HOME", "/home/u"}}, fs::path("/x/conf/tavrin/config.toml")},
      {{{"HOME", "/home/u"}}, fs::path("/home/u/.config/tavrin/config.toml")},
      // Empty, relative or non-UTF-8 values count as unset.
      {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}}, fs::path("/home/u/.config/tavrin/config.toml")},
      {{{"XDG_CONFIG_HOME", "conf"}, {"HOME", "/home/u"}}, fs::path("/home/u/.config/tavrin/config.toml")},
      {{{"XDG_CONFIG_HOME", "/x/\xff"}, {"HOME", "/home/u"}}, fs::path("/home/u/.config/tavrin/config.toml")},
      {{{"HOME", ""}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(user_config_path(env_of(c.env)), c.path);
}

class UserConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrin-userconfig-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(UserConfigFileTest, AbsentFileGivesTheDefaults) {
  auto config = load_user_config(env_of({{"XDG_CONFIG_HOME", dir_.string()}}));
  ASSERT_TRUE(config) << config.error().message();
  EXPECT_EQ(*config, Config{});
  EXPECT_FALSE(config->model.auto_);
  EXPECT_TRUE(load_user_config(env_of({})));  // no base folder at all
}

TEST_F(UserConfigFileTest, ReadsTheFileUnderTheBaseFolder) {
  fs::create_directories(dir_ / "tavrin");
  std::ofstream(dir_ / "tavrin/config.toml") << "default_agent = \"codex\"\n";
  auto config = load_user_config(env_of({{"XDG_CONFIG_HOME", dir_.string()}, {"HOME", "/nonexistent"}}));
  ASSERT_TRUE(config) << config.error().message();
  EXPECT_EQ(config->default_agent, "codex");
}

TEST_F(UserConfigFileTest, AFolderInPlaceOfTheFileIsAReadError) {
  fs::create_directories(dir_ / "tavrin/config.toml");
  EXPECT_FALSE(load_user_config_file(dir_ / "tavrin/config.toml"));
  std::ofstream(dir_ / "latin1.toml") << "default_agent = \"caf\xe9\"\n";
  auto bad = load_user_config_file(dir_ / "latin1.toml");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "stream did not contain valid UTF-8");
}

TEST(ParseUserConfig, FullFile) {
  auto config = parse_user_config(R"(
default_agent = "mine"
agent_args = "--a"
claude_args = "--c"
codex_args = "--x"
opencode_args = "--o"
codex_network_access = "enabled"
managed_proof_max_attempts = 4294967295
managed_proof_retry_backoff_secs = 9223372036854775807
managed_proof_probe_timeout_secs = 0
free_text_execution = "goal"
execution_mode = { parallel = {} }
unknown_key = [1, 2]

[agents.mine]
command = "my-agent"
args = ["--fast", "-v"]
session_path = "/tmp/s"

[agents.other]
command = "other"

[terminal]
command = "kitty -e {tmux_command}"

[model.tiers.codex]
high = "big"
)");
  ASSERT_TRUE(config) << config.error().message();
  EXPECT_EQ(config->default_agent, "mine");
  EXPECT_EQ(config->codex_network_access, CodexNetworkAccess::Enabled);
  EXPECT_EQ(config->managed_proof_max_attempts, 4294967295u);
  EXPECT_EQ(config->managed_proof_retry_backoff_secs, 9223372036854775807ull);
  EXPECT_EQ(config->managed_proof_probe_timeout_secs, 0u);
  EXPECT_EQ(config->tavrin_free_text_execution, FreeTextExecutionMode::Goal);
  EXPECT_EQ(config->execution_mode, ExecutionMode::Parallel);
  EXPECT_EQ(config->agents.at("mine"), (AgentConfig{"my-agent", {"--fast", "-v"}, std::nullopt, "/tmp/s"}));
  EXPECT_EQ(config->agents.at("other"), (AgentConfig{"other", {}, std::nullopt, std::nullopt}));
  EXPECT_EQ(config->terminal, TerminalConfig{"kitty -e {tmux_command}"});
  EXPECT_TRUE(config->model.auto_);  // a model table without `auto`
  EXPECT_EQ(config->model.tiers.at("codex"), (TierMap{std::nullopt, std::nullopt, "big"}));
}

TEST(ParseUserConfig, PresenceOfTablesIsKept) {
  struct Case {
    std::string text;
    Config expected;
  };
  Config with_empty_terminal;
  with_empty_terminal.terminal = TerminalConfig{};
  Config with_model;
  with_model.model.auto_ = true;
  Config with_array_terminal;
  with_array_terminal.terminal = TerminalConfig{"xterm"};
  Config with_array_agent;
  with_array_agent.agents["a"] = AgentConfig{"run", {"-x"}, "/r", std::nullopt};
  const Case cases[] = {
      {"", Config{}},
      {"[somewhere]\nx = 1\n", Config{}},
      {"[terminal]\nfont = \"mono\"\n", with_empty_terminal},
      {"[model]\n", with_model},
      {"terminal = [\"xterm\"]\n", with_array_terminal},
      {"agents = { a = [\"run\", [\"-x\"], \"/r\"] }\n", with_array_agent},
  };
  for (const auto& c : cases) {
    auto config = parse_user_config(c.text);
    ASSERT_TRUE(config) << c.text << config.error().message();
    EXPECT_EQ(*config, c.expected) << c.text;
  }
}

TEST(ParseUserConfig, ErrorsNameTheProblemAndTheKey) {
  struct Case {
    std::string text;
    std::string message;  // the last line of the framed error
  };
  const Case cases[] = {
      {"[agents.x]\nargs = [\"a\"]\n", "missing field `command` for key `agents.x`"},
      {"managed_proof_max_attempts = 4294967296\n",
       "invalid value: integer `4294967296`, expected u32 for key `managed_proof_max_attempts`"},
      {"managed_proof_max_attempts = -1\n",
       "invalid value: integer `-1`, expected u32 for key `managed_proof_max_attempts`"},
      {"managed_proof_probe_timeout_secs = -1\n",
       "invalid value: integer `-1`, expected u64 for key `managed_proof_probe_timeout_secs`"},
      {"execution_mode = \"Parallel\"\n",
       "unknown variant `Parallel`, expected one of `hybrid`, `parallel`, `sequential` for key `execution_mode`"},
      {"free_text_execution = \"goal\"\ntavrin_free_text_execution = \"queue\"\n",
       "duplicate field `tavrin_free_text_execution` for key `tavrin_free_text_execution`"},
      {"terminal = []\n", "invalid length 0, expected struct TerminalConfig with 1 element for key `terminal`"},
      {"agents = { a = [] }\n", "invalid length 0, expected struct AgentConfig with 4 elements for key `agents.a`"},
      {"agents = 3\n", "invalid type: integer `3`, expected a map for key `agents`"},
      {"[agents.x]\ncommand = \"c\"\nargs = \"a\"\n", "invalid type: string \"a\", expected a sequence for key `agents.x.args`"},
      {"[agents.x]\ncommand = \"c\"\nargs = [\"a\", 1]\n",
       "invalid type: integer `1`, expected a string for key `agents.x.args[1]`"},
      {"model = 1\n", "invalid type: integer `1`, expected struct ModelConfig for key `model`"},
      {"[model]\nauto = \"yes\"\n", "invalid type: string \"yes\", expected a boolean for key `model.auto`"},
      {"[model.tiers]\ncodex = { low = 5 }\n", "invalid type: integer `5`, expected a string for key `model.tiers.codex.low`"},
      {"default_agent = true\n", "invalid type: boolean `true`, expected a string for key `default_agent`"},
      {"codex_network_access = 1\n", "wanted string or table for key `codex_network_access`"},
      {"codex_network_access = {}\n", "wanted exactly 1 element, found 0 elements for key `codex_network_access`"},
      {"codex_network_access = { inherit = {}, enabled = {} }\n",
       "wanted exactly 1 element, more than 1 element for key `codex_network_access`"},
      {"codex_network_access = { inherit = { a = 1 } }\n", "expected empty table for key `codex_network_access`"},
      {"codex_network_access = { inherit = [1] }\n", "expected empty array for key `codex_network_access`"},
      {"codex_network_access = { inherit = 1 }\n", "expected table, found integer for key `codex_network_access`"},
      {"codex_network_access = { allow = [] }\n",
       "unknown variant `allow`, expected one of `inherit`, `enabled`, `disabled` for key `codex_network_access`"},
  };
  for (const auto& c : cases) {
    auto config = parse_user_config(c.text);
    ASSERT_FALSE(config) << c.text;
    const std::string& message = config.error().message();
    EXPECT_TRUE(message.starts_with("TOML parse error at line ")) << message;
    EXPECT_EQ(message.substr(message.rfind('\n') + 1), c.message) << c.text;
  }
}

TEST(ParseUserConfig, ErrorsPointAtTheLineAndColumn) {
  auto config = parse_user_config("default_agent = \"a\"\nexecution_mode = \"Parallel\"\n");
  ASSERT_FALSE(config);
  EXPECT_EQ(config.error().message(),
            "TOML parse error at line 2, column 18\n"
            "  |\n"
            "2 | execution_mode = \"Parallel\"\n"
            "  |                  ^^^^^^^^^^\n"
            "unknown variant `Parallel`, expected one of `hybrid`, `parallel`, `sequential` for key `execution_mode`");

  auto syntax = parse_user_config("a = 1\nb = = 2\n");
  ASSERT_FALSE(syntax);
  EXPECT_TRUE(syntax.error().message().starts_with("TOML parse error at line 2, column ")) << syntax.error().message();
  EXPECT_NE(syntax.error().message().find("2 | b = = 2"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::frontmatter
