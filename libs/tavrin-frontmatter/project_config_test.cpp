#include "tavrin-frontmatter/project_config.hpp"
#include "tavrin-frontmatter/random_texts_test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tavrin::frontmatter {
namespace {

std::string golden(const std::string& name) {
  auto path = std::filesystem::path(__FILE__).parent_path() / "testdata" / name;
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string parse_error(std::string_view text) {
  auto parsed = parse_project_config(text);
  EXPECT_FALSE(parsed.has_value()) << text;
  return parsed ? std::string() : parsed.error().message();
}

TEST(ProjectConfigWriter, DefaultConfigMatchesGolden) {
  auto parsed = parse_project_config("");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, ProjectConfig{});
  EXPECT_EQ(*render_project_config(*parsed), golden("config_default.toml"));
}

TEST(ProjectConfigWriter, FullConfigMatchesGoldenAndRoundTrips) {
  auto parsed = parse_project_config(golden("config_full_input.toml"));
  ASSERT_TRUE(parsed) << parsed.error().message();
  EXPECT_EQ(parsed->tavrin_auto_compact, 3u);
  EXPECT_EQ(parsed->tavrin_bug_target_document, "docs/bugs.md");
  EXPECT_EQ(parsed->guards.pending_capture, PendingCaptureGuardMode::Strict);
  EXPECT_EQ(parsed->components.at("status").patch, "append");
  std::string text = *render_project_config(*parsed);
  EXPECT_EQ(text, golden("config_full_expected.toml"));
  auto again = parse_project_config(text);
  ASSERT_TRUE(again) << again.error().message();
  EXPECT_EQ(*again, *parsed);
}

TEST(ProjectConfigWriter, AbsentAndFalseStayApart) {
  ProjectConfig c;
  c.tavrin_gate_autoverify = false;
  auto back = parse_project_config(*render_project_config(c));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->tavrin_gate_autoverify, false);
  EXPECT_FALSE(back->tavrin_queue_context_reset.has_value());
}

TEST(ProjectConfigWriter, QuotesAndEscapesTexts) {
  ProjectConfig c;
  c.tmux_session = "a \"b\"\\\n\x01";
  std::string text = *render_project_config(c);
  EXPECT_NE(text.find("tmux_session = \"a \\\"b\\\"\\\\\\n\\u0001\"\n"), std::string::npos) << text;
  EXPECT_EQ(parse_project_config(text)->tmux_session, c.tmux_session);
  c.tmux_session = "bad \xff byte";
  EXPECT_EQ(render_project_config(c).error().message(), "an error occurred when writing a value");
}

// Texts and table names made of the characters that matter to TOML quoting
// must come back exactly.
TEST(ProjectConfigWriter, ArbitraryTextsRoundTrip) {
  static constexpr std::string_view kAlphabet[] = {" ", ".", "\"", "'", "\\", "\n", "\t", "\r", "\x01", "\x7f",
                                                   "\xC3\xA9", "=", "#", "[", "]", "a", "-", "_", "/", "\"\"\""};
  test_support::RandomTexts texts(0x2545F4914F6CDD1Dull, kAlphabet, 6);
  auto text = [&] { return texts.next(); };
  for (int round = 0; round < 2000; ++round) {
    ProjectConfig c;
    c.tmux_session = text();
    c.components[text()].pre_patch = text();
    c.ssh.docs[text()].targets = {text(), text()};
    c.vision.agents[text()].api_key = text();
    std::string rendered = *render_project_config(c);
    auto back = parse_project_config(rendered);
    ASSERT_TRUE(back) << rendered << "\n" << back.error().message();
    ASSERT_EQ(*back, c) << rendered;
  }
}

TEST(ProjectConfigReader, ErrorFrame) {
  EXPECT_EQ(parse_error("tmux_session = \"x\"\ntavrin_clear_threshold = 300\n"),
            "TOML parse error at line 2, column 26\n"
            "  |\n"
            "2 | tavrin_clear_threshold = 300\n"
            "  |                          ^^^\n"
            "invalid value: integer `300`, expected u8");
}

TEST(ProjectConfigReader, ValueErrors) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"auto_compact = 1\ntavrin_auto_compact = 2\n", "duplicate field `tavrin_auto_compact`"},
      {"tavrin_queue_context_reset = false\nqueue_context_reset = true\n", "duplicate field `tavrin_queue_context_reset`"},
      {"bug_target_document = \"a\"\ntavrin_bug_backlog_document = \"b\"\n", "duplicate field `tavrin_bug_target_document`"},
      {"tavrin_clear_threshold = 300\ntavrin_auto_compact = -1\n", "invalid value: integer `-1`, expected u64"},
      {"tavrin_clear_threshold = 50.0\n", "invalid type: floating point `50.0`, expected u8"},
      {"tavrin_supervisor_auto_install = \"yes\"\n", "invalid type: string \"yes\", expected a boolean"},
      {"tavrin_free_text_execution = \"Queue\"\n", "unknown variant `Queue`, expected one of `auto`, `goal`, `queue`"},
      {"tavrin_free_text_execution = 1\n", "wanted string or table"},
      {"tmux_session = 1979-05-27T07:32:00Z\n", "invalid type: map, expected a string"},
      {"guards = 5\n", "invalid type: integer `5`, expected struct GuardConfig"},
      {"components = 5\n", "invalid type: integer `5`, expected a map"},
      {"[components]\nx = 1\n", "invalid type: integer `1`, expected struct ComponentConfig"},
      {"[guards]\nreview_done = \"off\"\nreview_done_guard = \"warn\"\n", "duplicate field `review_done`"},
      {"[components.x]\npatch = \"a\"\nmode = \"b\"\n", "duplicate field `patch`"},
      {"[components.x]\nmax_lines = -1\n", "invalid value: integer `-1`, expected usize"},
      {"[guards]\npending_done = \"loud\"\n", "unknown variant `loud`, expected one of `warn`, `error`, `strict`, `off`"},
      {"[guards]\npending_done = true\n", "wanted string or table"},
      {"[documents]\ninclude = \"x\"\n", "invalid type: string \"x\", expected a sequence"},
      {"[ssh.profiles.p]\ntargets = [1]\n", "invalid type: integer `1`, expected a string"},
      {"ssh = { profiles = 1 }\n", "expected a map"},
      {"vision = \"x\"\n", "expected struct VisionConfig"},
      {"a = [1,\n", "TOML parse error at line"},
  };
  for (const auto& c : cases)
    EXPECT_NE(parse_error(c.text).find(c.message), std::string::npos) << c.text << " -> " << parse_error(c.text);
}

TEST(ProjectConfigReader, AcceptsLimitsAndUnknownKeys) {
  auto c = parse_project_config(
      "tavrin_clear_threshold = 200\nstash_session_ttl_secs = 0\nmy_setting = [1, 2]\n"
      "[guards]\npending_done = { strict = {} }\n[ssh]\nother = 1\n");
  ASSERT_TRUE(c) << c.error().message();
  EXPECT_EQ(c->tavrin_clear_threshold, 200);
  EXPECT_EQ(c->guards.pending_done, PendingCaptureGuardMode::Strict);
}

TEST(LegacyComponents, ReadsTopLevelTables) {
  auto map = parse_components_table("[exchange]\npatch = \"append\"\n[status]\n");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->size(), 2u);
  EXPECT_EQ(map->at("exchange").patch, "append");
  EXPECT_TRUE(parse_components_table("")->empty());
  EXPECT_FALSE(parse_components_table("x = 1\n").has_value());
}

TEST(PathPatternMatches, Cases) {
  struct Case {
    std::string pattern;
    std::string path;
    bool matches;
  };
  const Case cases[] = {
      {"**", "a/b/c.md", true},        {"**", "", true},
      {"docs/*.md", "docs/a.md", true}, {"docs/*.md", "docs/x/a.md", false},
      {"**/*.md", "a.md", true},       {"**/*.md", "x/y/a.md", true},
      {"docs/**", "docs", true},       {"docs/**", "docs/a/b", true},
      {"a?c", "abc", true},            {"a?c", "ac", false},
      {"a*", "a", true},               {"*a", "*ba", false},
      {"docs//a.md", "docs//a.md", true}, {"docs//a.md", "docs/a.md", false},
      {"./notes/*.md", "./notes/x.md", true}, {"notes/**/*.md", "notes/x.md", true},
      {"notes/**/*.md", "other/x.md", false}, {"ü?.md", "üß.md", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(path_pattern_matches(split_pattern_path(c.pattern), split_pattern_path(c.path)), c.matches)
        << c.pattern << " vs " << c.path;
}

TEST(EnvSwitch, Words) {
  EXPECT_EQ(parse_env_switch(" YES "), true);
  EXPECT_EQ(parse_env_switch("Off"), false);
  EXPECT_EQ(parse_env_switch("0"), false);
  EXPECT_EQ(parse_env_switch(""), std::nullopt);
  EXPECT_EQ(parse_env_switch("maybe"), std::nullopt);
  EXPECT_EQ(parse_env_switch(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace tavrin::frontmatter
