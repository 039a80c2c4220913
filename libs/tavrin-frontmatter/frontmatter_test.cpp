#include "tavrin-frontmatter/frontmatter.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tavrin-frontmatter/frontmatter_render.hpp"

namespace tavrin::frontmatter {
namespace {

Frontmatter parse_ok(std::string_view yaml) {
  std::string doc = "---\n" + std::string(yaml) + "---\nbody\n";
  auto parsed = parse_document_frontmatter(doc);
  EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : parsed.error().message());
  return parsed ? parsed->frontmatter : Frontmatter{};
}

std::string parse_error(std::string_view yaml) {
  std::string doc = "---\n" + std::string(yaml) + "---\nbody\n";
  auto parsed = parse_document_frontmatter(doc);
  EXPECT_FALSE(parsed.has_value()) << yaml;
  return parsed ? std::string() : parsed.error().message();
}

TEST(SplitFrontmatter, FindsBlocksAndBodies) {
  struct Case {
    std::string text;
    bool block;
    std::string yaml;
    std::string body;
  };
  const Case cases[] = {
      {"no block here", false, "", ""},
      {"", false, "", ""},
      {"---\r\nagent: x\r\n---\r\nbody", true, "agent: x", "body"},
      {"---\r\na: 1\r\nb: 2\r\n---\r\nbody\r\n", true, "a: 1\r\nb: 2", "body\r\n"},
      {"\xEF\xBB\xBF ---\r\nagent: x\r\n---\r\nb", true, "agent: x", "b"},
      {"---\r\nagent: x\r\n---", true, "agent: x", ""},
      {"---\r\n\r\n---\r\nbody", true, "", "body"},
      {"---\r\na: 1\r\n---- x\r\n---\r\nb", true, "a: 1\r\n---- x", "b"},
      {"---\r\na: 1\r\n---\r\nbody\r\n---\r\nmore", true, "a: 1", "body\r\n---\r\nmore"},
      {"--- \r\nagent: x\r\n---\r\nbody", false, "", ""},
      {"\n---\nagent: x\n---\n", false, "", ""},
      {"  ---\nagent: x\n---\nb", true, "agent: x", "b"},
      {"\xEF\xBB\xBF---\nagent: x\n---\nb", true, "agent: x", "b"},
      {"\xEF\xBB\xBF \t---\nagent: x\n---\nb", true, "agent: x", "b"},
      {"---\nagent: x\n---", true, "agent: x", ""},
      {"---\nagent: x\n---\r\nbody", true, "agent: x", "\r\nbody"},
      {"---\n\n---\nbody", true, "", "body"},
      {"---\n---\ntext\n---\nrest", true, "---\ntext", "rest"},
      {"---\na: 1\n---\nbody\n---\nmore", true, "a: 1", "body\n---\nmore"},
      {"---\na: 1\n---- x\n---\nb", true, "a: 1\n---- x", "b"},
  };
  for (const auto& c : cases) {
    auto split = split_frontmatter_block(c.text);
    ASSERT_TRUE(split.has_value()) << c.text;
    ASSERT_EQ(split->has_value(), c.block) << c.text;
    if (!c.block) continue;
    EXPECT_EQ((*split)->yaml, c.yaml) << c.text;
    EXPECT_EQ((*split)->body, c.body) << c.text;
  }
  for (std::string text : {"---\n", "---\nagent: x\n", "---\n---\ntext", "---\r\nagent: x\r\n",
                           "---\r\nagent: x\r\n----\r\nbody", "---\r\nagent: x\n---\nbody"}) {
    auto split = split_frontmatter_block(text);
    ASSERT_FALSE(split.has_value()) << text;
    EXPECT_EQ(split.error().message(), "Unterminated frontmatter block");
  }
}

TEST(ParseFrontmatter, WithoutBlockGivesDefaultAndWholeBody) {
  auto parsed = parse_document_frontmatter("# Title\n");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->frontmatter, Frontmatter{});
  EXPECT_EQ(parsed->body, "# Title\n");
}

TEST(ParseFrontmatter, ReadsAlternativeNamesIntoTheirFields) {
  Frontmatter fm = parse_ok(
      "session: abc\nmode: append\nrelated_docs:\n  - a.md\n  - b.md\ndogfood_mode: false\n"
      "free_text_execution: queue\n");
  EXPECT_EQ(fm.tavrin_session, "abc");
  EXPECT_EQ(fm.tavrin_mode, "append");
  EXPECT_EQ(fm.links, (std::vector<std::string>{"a.md", "b.md"}));
  EXPECT_EQ(fm.tavrin_dogfood, false);
  EXPECT_EQ(fm.tavrin_free_text_execution, FreeTextExecutionMode::Queue);
  EXPECT_FALSE(frontmatter_is_template_format(fm));
  EXPECT_EQ(parse_ok("response_mode: x\n").tavrin_mode, "x");
}

TEST(ParseFrontmatter, RefusesAFieldGivenTwice) {
  struct Case {
    std::string yaml;
    std::string field;
  };
  const Case cases[] = {
      {"session: a\ntavrin_session: b\n", "tavrin_session"},
      {"tavrin_session: a\nsession: b\n", "tavrin_session"},
      {"tavrin_mode: a\nmode: b\n", "tavrin_mode"},
      {"resume: null\nresume: abc\n", "resume"},
      {"links: []\nrelated_docs: []\n", "links"},
      {"tavrin_stream:\n  interval: 1\n  interval: 2\n", "interval"},
      {"tavrin_pipeline:\n  step: a\n  step: b\n", "step"},
  };
  for (const auto& c : cases)
    EXPECT_NE(parse_error(c.yaml).find("duplicate field `" + c.field + "`"), std::string::npos) << c.yaml;
}

TEST(ParseFrontmatter, SkipsUnknownKeysWhateverTheirShape) {
  Frontmatter fm = parse_ok("writable_root_contract:\n  a: [1, 2]\n  b:\n    - x: y\nAgent: z\nagent: real\n");
  Frontmatter expected;
  expected.agent = "real";
  EXPECT_EQ(fm, expected);
  EXPECT_EQ(parse_ok("foo: 1\nbar: [a]\n"), Frontmatter{});
}

TEST(ParseFrontmatter, ValueForms) {
  EXPECT_EQ(parse_ok("model: 4\n").model, "4");
  EXPECT_EQ(parse_ok("agent: yes\n").agent, "yes");
  EXPECT_EQ(parse_ok("agent: \"null\"\n").agent, "null");
  EXPECT_FALSE(parse_ok("agent: ~\n").agent.has_value());
  EXPECT_FALSE(parse_ok("agent:\n").agent.has_value());
  EXPECT_EQ(parse_ok("no_mcp: True\n").no_mcp, true);
  EXPECT_EQ(parse_ok("tavrin_clear_threshold: 255\n").tavrin_clear_threshold, 255);
  EXPECT_EQ(parse_ok("tavrin_debounce: 0x10\n").tavrin_debounce, 16u);
  EXPECT_EQ(parse_ok("managed_proof_max_attempts: 4294967295\n").managed_proof_max_attempts, 4294967295u);
  EXPECT_TRUE(parse_ok("links:\n").links.empty());
  EXPECT_EQ(parse_ok("queue_active: true\nqueue: stop\n").queue_active, false);

  struct Case {
    std::string yaml;
    std::string message;
  };
  const Case errors[] = {
      {"agent: [a]\n", "agent: invalid type: sequence, expected a string"},
      {"no_mcp: yes\n", "invalid type: string \"yes\", expected a boolean"},
      {"no_mcp: \"true\"\n", "invalid type: string \"true\", expected a boolean"},
      {"tavrin_clear_threshold: 256\n", "invalid value: integer `256`, expected u8"},
      {"tavrin_clear_threshold: -1\n", "invalid value: integer `-1`, expected u8"},
      {"tavrin_clear_threshold: \"50\"\n", "invalid type: string \"50\", expected u8"},
      {"tavrin_debounce: 1.5\n", "invalid type: floating point `1.5`, expected u64"},
      {"managed_proof_max_attempts: 4294967296\n", "invalid value: integer `4294967296`, expected u32"},
      {"links: ~\n", "invalid type: unit value, expected a sequence"},
      {"tavrin_pipeline: null\n", "expected struct TavrinPipeline"},
      {"tavrin_write: CRDT\n", "unknown variant `CRDT`, expected `merge` or `crdt`"},
      {"tavrin_model_tier: medium\n", "unknown variant `medium`, expected one of `auto`, `low`, `med`, `high`"},
      {"tavrin_format: x\n", "expected one of `inline`, `append`, `template`"},
      {"pending_done_guard: x\n", "expected one of `warn`, `error`, `strict`, `off`"},
      {"? [a]\n: b\n", "expected field identifier"},
      {"- a\n- b\n", "invalid type: sequence, expected struct Frontmatter"},
      {"just text\n", "expected struct Frontmatter"},
      {"agent: x\n\tmodel: y\n", "at line 2"},
  };
  for (const auto& c : errors)
    EXPECT_NE(parse_error(c.yaml).find(c.message), std::string::npos) << c.yaml << " -> " << parse_error(c.yaml);
}

TEST(ParseFrontmatter, SecondDocumentIsRefused) {
  EXPECT_NE(parse_error("a: 1\n...\n--- b\n").find("more than one document is not supported"), std::string::npos);
}

TEST(ParseFrontmatter, ValueSetsAcceptTheirAliases) {
  Frontmatter fm = parse_ok(
      "tavrin_format: append\npending_capture_guard: error\ntavrin_lint_dialect: error\n"
      "tavrin_collaboration: ~\n");
  EXPECT_EQ(fm.tavrin_format, TavrinFormat::Inline);
  EXPECT_EQ(fm.pending_capture_guard, PendingCaptureGuardMode::Strict);
  EXPECT_EQ(fm.tavrin_lint_dialect, LintDialectMode::Strict);
  EXPECT_FALSE(fm.tavrin_collaboration);
}

TEST(ParseFrontmatter, SubRecordsAndMaps) {
  Frontmatter fm = parse_ok(
      "tavrin_stream: {}\ntavrin_pipeline:\n  run_id: r1\n  extra: 1\n"
      "env:\n  A: x\n  B: null\n  A: y\nprompt_presets:\n  review: check\nhooks:\n  post_write:\n  post_commit: [a, b]\n");
  ASSERT_TRUE(fm.tavrin_stream);
  EXPECT_EQ(*fm.tavrin_stream, StreamConfig{});
  EXPECT_EQ(fm.tavrin_pipeline.run_id, "r1");
  ASSERT_EQ(fm.env.size(), 2u);
  EXPECT_EQ(fm.env.begin()->first, "A");
  EXPECT_EQ(*fm.env.find("A"), "y");
  EXPECT_EQ(*fm.env.find("B"), std::nullopt);
  EXPECT_EQ(*fm.prompt_presets.find("review"), "check");
  EXPECT_TRUE(fm.hooks.at("post_write").empty());
  EXPECT_EQ(fm.hooks.at("post_commit"), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(parse_ok("tavrin_stream:\n").tavrin_stream);
  EXPECT_TRUE(parse_ok("tavrin_pipeline:\n").tavrin_pipeline.empty());
}

TEST(ParseFrontmatter, QueueWordSetsQueueActive) {
  Frontmatter go = parse_ok("queue: ' Go '\nqueue_active: false\n");
  EXPECT_EQ(go.queue, " Go ");
  EXPECT_EQ(go.queue_active, true);
  EXPECT_EQ(parse_ok("queue: pause\nqueue_active: true\n").queue_active, true);
  EXPECT_EQ(parse_ok("queue: stop\n").queue_active, false);
}

TEST(QueueControlWord, Recognises) {
  EXPECT_EQ(parse_queue_control_word(" Go "), QueueControl::Active);
  EXPECT_EQ(parse_queue_control_word("start"), QueueControl::Active);
  EXPECT_EQ(parse_queue_control_word("STOP"), QueueControl::Stopped);
  EXPECT_EQ(parse_queue_control_word("start now"), QueueControl::Unrecognised);
  EXPECT_EQ(parse_queue_control_word(""), QueueControl::Unrecognised);
  EXPECT_EQ(parse_queue_control_word("   "), QueueControl::Unrecognised);
}

TEST(FrontmatterHelpers, SessionIdAndTemplateFlag) {
  EXPECT_EQ(frontmatter_session_id("---\nsession: s1\n---\n"), "s1");
  EXPECT_EQ(frontmatter_session_id("---\nagent: a\nagent: b\n---\n"), std::nullopt);
  EXPECT_EQ(frontmatter_session_id("body"), std::nullopt);

  auto flag = [](std::string_view yaml) { return frontmatter_is_template_format(parse_ok(yaml)); };
  EXPECT_TRUE(flag("\n"));
  EXPECT_FALSE(flag("tavrin_mode: append\n"));
  EXPECT_TRUE(flag("tavrin_mode: Append\n"));
  EXPECT_TRUE(flag("tavrin_mode: append\ntavrin_format: template\n"));
  EXPECT_FALSE(flag("tavrin_format: append\n"));

  auto fallback = frontmatter_or_default(parse_document_frontmatter("---\nno end"));
  EXPECT_EQ(fallback.frontmatter, Frontmatter{});
  EXPECT_EQ(fallback.body, "");
}

TEST(StripPipelineEntry, DropsTheEntryAndKeepsEverythingElse) {
  const std::string doc =
      "---\nagent: a\n  tavrin_pipeline:\n  step: s\n  run_id: r\nqueue: go\n---\ntavrin_pipeline: body\n";
  EXPECT_EQ(strip_pipeline_entry(doc), "---\nagent: a\nqueue: go\n---\ntavrin_pipeline: body\n");
  EXPECT_EQ(strip_pipeline_entry("---\ntavrin_pipeline:\n\n  x: 1\n---\n"), "---\n\n  x: 1\n---\n");
  EXPECT_EQ(strip_pipeline_entry("no frontmatter\n"), "no frontmatter\n");

  const std::string without = "---\nagent: a\nqueue: go\n---\nbody\n";
  const std::string with = "---\nagent: a\ntavrin_pipeline:\n  run_id: r\nqueue: go\n---\nbody\n";
  EXPECT_EQ(hash_without_pipeline_entry(with), hash_without_pipeline_entry(without));
  EXPECT_NE(hash_without_pipeline_entry(without), hash_without_pipeline_entry("---\nagent: a\nqueue: go\n---\nbodY\n"));
  EXPECT_EQ(hash_without_pipeline_entry("").size(), 64u);
}

TEST(FrontmatterYamlMapping, Cases) {
  using K = FrontmatterMapping::Kind;
  EXPECT_EQ(frontmatter_yaml_mapping(std::nullopt).kind, K::NoFrontmatter);
  EXPECT_EQ(frontmatter_yaml_mapping("  \n").kind, K::Mapping);
  EXPECT_EQ(frontmatter_yaml_mapping("~").kind, K::Mapping);
  EXPECT_EQ(frontmatter_yaml_mapping("- a\n").kind, K::Unreadable);
  EXPECT_EQ(frontmatter_yaml_mapping("a: [1\n").kind, K::Unreadable);
  auto m = frontmatter_yaml_mapping("b: 1\na: 2\n");
  ASSERT_EQ(m.entries.size(), 2u);
  EXPECT_EQ(m.entries[0].first.text, "b");
  EXPECT_EQ(frontmatter_block_from_yaml("a: 1\n\n"), "---\na: 1\n---\n");
}

TEST(YamlLimits, AliasBombIsRefused) {
  std::string yaml = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
  char prev = 'a';
  for (char c = 'b'; c <= 'j'; ++c) {
    yaml += fmt::format("{}: &{} [*{}, *{}, *{}, *{}, *{}, *{}, *{}, *{}, *{}, *{}]\n", c, c, prev, prev, prev, prev,
                        prev, prev, prev, prev, prev, prev);
    prev = c;
  }
  EXPECT_NE(parse_error(yaml).find("too large"), std::string::npos);
  std::string deep(300, '[');
  EXPECT_FALSE(parse_document_frontmatter("---\nx: " + deep + "\n---\n").has_value());
}

TEST(UnknownFrontmatterLines, KeepsUnknownEntriesAndMarginCommentsOnly) {
  // The block as the splitter gives it: without the line feed before the
  // closing fence, so a final "\n" here is a blank last line.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"agent: a\nsession: s", ""},  // a key and an alias the record reads
      {"title: x\nagent: a\nowner: y", "title: x\nowner: y\n"},
      {"tavrin_stream:\n  interval: 5\nnotes: |\n  one\n\n  two", "notes: |\n  one\n\n  two\n"},
      {"# top\nagent: a\n  # inside a known entry", "# top\n"},
      {"'quoted key': 1\n\"agent\": a", "'quoted key': 1\n"},
      {"url: http://x\nagent:   a", "url: http://x\n"},
      {"extra: 1\n", "extra: 1\n\n"},
      {"", ""},
  };
  for (const auto& [yaml, kept] : cases) EXPECT_EQ(unknown_frontmatter_lines(yaml), kept) << yaml;
}

TEST(UnknownFrontmatterLines, AnEmptyRecordWritesOnlyTheKeptLines) {
  // "{}" before the kept lines would make the block two documents' worth of YAML.
  EXPECT_EQ(*render_document_with_frontmatter(Frontmatter{}, "b", "title: x\n"), "---\ntitle: x\n---\nb");
  EXPECT_EQ(*render_document_with_frontmatter(Frontmatter{}, "b"), "---\n{}\n---\nb");
}

TEST(UnknownFrontmatterLines, ABlockTheLineScanCannotSplitIsRewrittenFromTheRecordAlone) {
  Frontmatter fm;
  fm.agent = "b";
  EXPECT_EQ(*rerender_document_frontmatter("---\n{agent: a, title: x}\n---\nbody", fm, "body"),
            "---\nagent: b\n---\nbody");
  EXPECT_EQ(*rerender_document_frontmatter("---\nagent: a\ntitle: x\n---\nbody", fm, "body"),
            "---\nagent: b\ntitle: x\n---\nbody");
}

}  // namespace
}  // namespace tavrin::frontmatter
