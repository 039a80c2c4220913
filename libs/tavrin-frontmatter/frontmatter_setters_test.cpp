#include "tavrin-frontmatter/frontmatter_setters.hpp"

#include <gtest/gtest.h>

namespace tavrin::frontmatter {
namespace {

TEST(RecordSetters, SetFieldsAndKeepTheBody) {
  const std::string doc = "---\nagent: a\nqueue_active: true\ntavrin_mode: append\n---\nbody ---\n";
  EXPECT_EQ(*set_frontmatter_resume_id(doc, " r1 "), "---\nresume: ' r1 '\nagent: a\ntavrin_mode: append\nqueue: start\n---\nbody ---\n");
  EXPECT_EQ(*set_frontmatter_queue_control(doc, false), "---\nagent: a\ntavrin_mode: append\nqueue: stop\n---\nbody ---\n");
  EXPECT_EQ(*set_frontmatter_format_and_write(doc, TavrinFormat::Template, TavrinWrite::Merge),
            "---\nagent: a\ntavrin_format: template\ntavrin_write: merge\nqueue: start\n---\nbody ---\n");
  EXPECT_EQ(*set_frontmatter_session_id("plain body\n", "s-1"), "---\ntavrin_session: s-1\n---\nplain body\n");
  EXPECT_FALSE(set_frontmatter_resume_id("---\nno_mcp: perhaps\n---\n", "x").has_value());
}

TEST(RecordSetters, SessionIdsThatCouldNameOtherFilesAreRefused) {
  // The empty id and C1 controls (here CSI, U+009B) are refused as well.
  for (const std::string& id : std::vector<std::string>{"../x", "a/b", "a\\b", "a..b", "tab\there", std::string("nul\0x", 5),
                                                        "", "csi\xc2\x9b" "31m"}) {
    auto r = set_frontmatter_session_id("---\n{}\n---\n", id);
    ASSERT_FALSE(r) << id;
    EXPECT_EQ(r.error().message().rfind("invalid session id", 0), 0u) << r.error().message();
    // The refusal never prints a raw control character.
    EXPECT_EQ(r.error().message().find('\t'), std::string::npos);
    EXPECT_EQ(r.error().message().find("\xc2\x9b"), std::string::npos);
  }
  EXPECT_TRUE(set_frontmatter_session_id("", "0f0e-ok_id.v2"));
}

TEST(RecordSetters, QueueWord) {
  EXPECT_EQ(*set_frontmatter_queue_word("---\nqueue_active: false\n---\n", " Start "), "---\nqueue: start\n---\n");
  EXPECT_EQ(*set_frontmatter_queue_word("", "GO"), "---\nqueue: go\n---\n");
  for (std::string doc : {"", "---\nno_mcp: perhaps\n---\n"}) {
    auto r = set_frontmatter_queue_word(doc, " Pause ");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "unsupported queue control `pause`");
  }
  EXPECT_EQ(set_frontmatter_queue_word("", "  ").error().message(), "unsupported queue control ``");
}

TEST(EnsureSessionId, KeepsAnExistingIdAndTextExactly) {
  const std::string doc = "---\n# keep me\ntavrin_session: ''\nunknown: 1\n---\nbody";
  auto r = ensure_frontmatter_session_id(doc, [] { return std::string("never"); });
  ASSERT_TRUE(r);
  EXPECT_EQ(r->text, doc);
  EXPECT_EQ(r->session_id, "");
  auto fresh = ensure_frontmatter_session_id("body", [] { return std::string("0b8a6f4e-1c1d-4a53-9d71-2f0c8f9e7a10"); });
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->session_id, "0b8a6f4e-1c1d-4a53-9d71-2f0c8f9e7a10");
  EXPECT_EQ(frontmatter_session_id(fresh->text), fresh->session_id);
}

TEST(PipelineBlockWriter, ReplacesTheBlockAndKeepsOtherLines) {
  const std::string doc =
      "---\nagent: a\n# a comment\ntavrin_pipeline:\n  step: old\n  run_id: old\nunknown: 1\n---\nbody\n";
  TavrinPipeline p;
  p.run_id = "r2";
  EXPECT_EQ(*write_frontmatter_pipeline_block(doc, p),
            "---\nagent: a\n# a comment\nunknown: 1\ntavrin_pipeline:\n  run_id: r2\n---\nbody\n");
  EXPECT_EQ(*write_frontmatter_pipeline_block(doc, TavrinPipeline{}),
            "---\nagent: a\n# a comment\nunknown: 1\n---\nbody\n");
  EXPECT_EQ(*write_frontmatter_pipeline_block("no frontmatter\n", p), "no frontmatter\n");
  EXPECT_EQ(*write_frontmatter_pipeline_block("---\nagent: a\n---  \r\nbody", p),
            "---\nagent: a\ntavrin_pipeline:\n  run_id: r2\n---  \r\nbody");
  auto back = parse_document_frontmatter(*write_frontmatter_pipeline_block(doc, p));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->frontmatter.tavrin_pipeline, p);
}

TEST(DropQueueActiveLine, OnlyWhenAQueueLineExists) {
  const std::string only = "---\nqueue_active: true\n---\nqueue_active: body\n";
  EXPECT_EQ(drop_deprecated_queue_active_line(only), only);
  EXPECT_EQ(drop_deprecated_queue_active_line("---\nqueue_active: true\nqueue: go\n  queue_active: x\nkeep: 1\n---\n"
                                              "queue_active: body\n"),
            "---\nqueue: go\nkeep: 1\n---\nqueue_active: body\n");
}

}  // namespace
}  // namespace tavrin::frontmatter
