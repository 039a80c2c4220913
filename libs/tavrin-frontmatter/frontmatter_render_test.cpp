#include "tavrin-frontmatter/frontmatter_render.hpp"
#include "tavrin-frontmatter/random_texts_test_support.hpp"

#include <gtest/gtest.h>

namespace tavrin::frontmatter {
namespace {

std::string render(const Frontmatter& fm, std::string_view body = "") {
  auto out = render_document_with_frontmatter(fm, body);
  EXPECT_TRUE(out.has_value());
  return out ? *out : std::string();
}

std::string rerender(std::string_view doc) {
  auto parsed = parse_document_frontmatter(doc);
  EXPECT_TRUE(parsed.has_value()) << doc << (parsed ? "" : parsed.error().message());
  if (!parsed) return {};
  return render(parsed->frontmatter, parsed->body);
}

TEST(RenderFrontmatter, EmptyRecord) { EXPECT_EQ(render(Frontmatter{}, "body"), "---\n{}\n---\nbody"); }

TEST(RenderFrontmatter, RefusesTextsThatWouldNotReadBack) {
  Frontmatter fm;
  fm.links = {"bad \xff"};
  EXPECT_FALSE(render_document_with_frontmatter(fm, "").has_value());
}

TEST(RenderFrontmatter, QueueActiveBecomesQueueWord) {
  Frontmatter fm;
  fm.queue_active = true;
  EXPECT_EQ(render(fm), "---\nqueue: start\n---\n");
  fm.queue_active = false;
  EXPECT_EQ(render(fm), "---\nqueue: stop\n---\n");
  fm.queue = "go";
  EXPECT_EQ(render(fm), "---\nqueue: go\n---\n");
  EXPECT_EQ(fm.queue_active, false);  // the caller's record is untouched
}

TEST(RenderFrontmatter, CanonicalOrderAndWords) {
  EXPECT_EQ(rerender("---\n# comment\nqueue: go\nunknown: 1\n\ntavrin_format: append\nagent: codex\n"
                     "pending_capture_guard: error\nno_mcp: false\ntavrin_write: crdt\n---\n\nbody"),
            "---\nagent: codex\ntavrin_format: inline\ntavrin_write: crdt\nno_mcp: false\n"
            "pending_capture_guard: strict\nqueue: go\n---\n\nbody");
}

TEST(RenderFrontmatter, EmptyCollectionsAndSubRecords) {
  Frontmatter fm;
  fm.tavrin_stream = StreamConfig{};
  fm.tavrin_pipeline.run_id = "r1";
  EXPECT_EQ(render(fm), "---\ntavrin_stream: {}\ntavrin_pipeline:\n  run_id: r1\n---\n");
  StreamConfig stream;
  stream.interval = 50;
  stream.target = "exchange";
  fm.tavrin_stream = stream;
  EXPECT_EQ(render(fm),
            "---\ntavrin_stream:\n  interval: 50\n  target: exchange\ntavrin_pipeline:\n  run_id: r1\n---\n");
}

TEST(RenderFrontmatter, TextForms) {
  struct Case {
    std::string value;
    std::string written;
  };
  const Case cases[] = {
      {"0123", "'0123'"},   {"true", "'true'"},   {"", "''"},         {"off", "off"},
      {"yes", "yes"},       {"12", "'12'"},       {"-0x1F", "'-0x1F'"}, {"1.5e3", "'1.5e3'"},
      {".NaN", "'.NaN'"},   {"~", "'~'"},         {"a: b", "'a: b'"}, {"#x", "'#x'"},
      {"it's", "it's"},     {"'q'", "'''q'''"},   {"héllo wörld", "héllo wörld"},
      {"--flag value", "--flag value"},           {"- x", "'- x'"},   {" lead", "' lead'"},
      {"tab\there", "'tab\there'"},               {"bell\x07", "\"bell\\x07\""},
  };
  for (const auto& c : cases) {
    Frontmatter fm;
    fm.model = c.value;
    std::string doc = render(fm);
    EXPECT_EQ(doc, "---\nmodel: " + c.written + "\n---\n") << c.value;
    auto back = parse_document_frontmatter(doc);
    ASSERT_TRUE(back) << doc;
    EXPECT_EQ(back->frontmatter.model, c.value) << doc;
  }
}

TEST(RenderFrontmatter, MultiLineTextsRoundTrip) {
  const std::string texts[] = {"line one\nline two", "a\n", "a\n\n\n", "  indented\nnext\n", "\nleading", "x\n  y\n",
                               "\n\n", "a\r\nb"};
  for (const auto& t : texts) {
    Frontmatter fm;
    fm.tavrin_security_review = t;
    fm.links = {t, "plain"};
    fm.env.set("MULTI", t);
    std::string doc = render(fm, "body");
    auto back = parse_document_frontmatter(doc);
    ASSERT_TRUE(back) << doc << back.error().message();
    EXPECT_EQ(back->frontmatter, fm) << doc;
    EXPECT_EQ(back->body, "body");
  }
  Frontmatter fm;
  fm.tavrin_security_review = "one\ntwo";
  EXPECT_EQ(render(fm), "---\ntavrin_security_review: |-\n  one\n  two\n---\n");
}

TEST(RenderFrontmatter, MapsAndLists) {
  Frontmatter fm;
  fm.env.set("A", "x");
  fm.env.set("B", std::nullopt);
  fm.hooks["post_write"] = {};
  fm.hooks["post_commit"] = {"make", "true"};
  fm.prompt_presets.set("#review", "Check it");
  fm.required_ssh_targets = {"host-a"};
  EXPECT_EQ(render(fm),
            "---\nrequired_ssh_targets:\n- host-a\nhooks:\n  post_commit:\n  - make\n  - 'true'\n  post_write: []\n"
            "env:\n  A: x\n  B: null\nprompt_presets:\n  '#review': Check it\n---\n");
}

TEST(RenderFrontmatter, VeryLongMapKeysStayReadable) {
  Frontmatter fm;
  std::string name(2000, 'k');
  fm.prompt_presets.set(name, "prompt");
  fm.env.set(name, std::nullopt);
  fm.hooks[name] = {"cmd"};
  std::string doc = render(fm);
  auto back = parse_document_frontmatter(doc);
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(back->frontmatter, fm);
}

// Texts built from the characters that matter to YAML quoting: every text
// must come back exactly, whatever the mix.
TEST(RenderFrontmatter, ArbitraryTextsRoundTrip) {
  static constexpr std::string_view kAlphabet[] = {
      " ", ":", "#", "-", "\n", "\t", "\"", "'", "\xC3\xA9", "{", "[", "0", ".", "~", "\r", "\x01", "!", "&",
      "*", "%", "@", "`", "|", ">", "?", ",", "a", "x", "null", "true", "1", "e", "---", "...", "\\", "\xE2\x80\xA8"};
  test_support::RandomTexts texts(0x9E3779B97F4A7C15ull, kAlphabet, 8);
  auto text = [&] { return texts.next(); };
  for (int round = 0; round < 3000; ++round) {
    Frontmatter fm;
    fm.model = text();
    fm.links = {text(), text()};
    fm.env.set(text(), text());
    fm.prompt_presets.set(text(), text());
    fm.tavrin_security_review = text();
    std::string doc = render(fm, "body");
    auto back = parse_document_frontmatter(doc);
    ASSERT_TRUE(back) << doc << "\n" << back.error().message();
    ASSERT_EQ(back->frontmatter, fm) << doc;
    ASSERT_EQ(back->body, "body") << doc;
  }
}

TEST(RenderFrontmatter, RoundTripIsStable) {
  const std::string docs[] = {
      "---\nsession: s\nmode: append\nlinks:\n  - https://x\nenv:\n  Z: '1'\n  A: ~\ntavrin_stream:\n  thinking: true\n"
      "queue_active: true\ntavrin_clear_threshold: 0x20\nprompt_presets:\n  a: |\n    multi\n    line\n---\n# Body\n",
      "---\nagent: \"it's: here\"\nresume: 0123\ntavrin_pipeline:\n  step: s\n  turn_id: t\n---\n",
      "---\n\n---\n\n\nblank lines stay",
  };
  for (const auto& d : docs) {
    std::string once = rerender(d);
    EXPECT_EQ(rerender(once), once) << d;
  }
}

}  // namespace
}  // namespace tavrin::frontmatter
