#include "tavrin-frontmatter/format_conversion.hpp"

#include <gtest/gtest.h>

namespace tavrin::frontmatter {
namespace {

TEST(BodyConversion, ToTemplate) {
  EXPECT_EQ(body_to_template("# Title\n\n## User\nhi\n\n## Assistant\nhello"),
            "# Title\n\n## Exchange\n\n<!-- agent:exchange -->\n## User\nhi\n\n## Assistant\nhello\n"
            "<!-- /agent:exchange -->\n");
  EXPECT_EQ(body_to_template("```\n## User\n```\ntext"),
            "```\n## User\n```\ntext\n\n## Exchange\n\n<!-- agent:exchange -->\n<!-- /agent:exchange -->\n");
  EXPECT_EQ(body_to_template(""), "\n## Exchange\n\n<!-- agent:exchange -->\n<!-- /agent:exchange -->\n");
}

TEST(BodyConversion, ToAppendAndBack) {
  EXPECT_EQ(body_to_append("a\r\n  <!-- agent:x -->\n```\n<!-- agent:y -->\n```\n<!-- /agent:x -->\n\n\n"),
            "a\n```\n<!-- agent:y -->\n```\n");
  EXPECT_EQ(body_to_append(""), "\n");
  const std::string append = "# Title\n\n## User\nhi\n";
  EXPECT_EQ(body_to_append(body_to_template(append)), append);
}

TEST(BodyConversion, BlankLineAfterTheExchangeHeading) {
  struct Case {
    const char* name;
    std::string_view body;
    std::string_view expected;
  };
  const Case cases[] = {
      {"dropped through marker lines", "## Exchange\n<!-- agent:exchange -->\n\nbody\n", "body\n"},
      {"only the first blank line goes", "## Exchange\n\n\nbody\n", "\nbody\n"},
      {"a text line ends the claim", "## Exchange\ntext\n\nmore\n", "text\n\nmore\n"},
      {"indented heading line is still dropped", "  ## Exchange  \n\nbody\n", "body\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(body_to_append(c.body), c.expected) << c.name;
}

TEST(ConvertCommand, Plans) {
  const std::string append_doc = "---\ntavrin_mode: append\n---\n## User\nhi\n";
  auto to_template = plan_convert(append_doc, "d.md", std::nullopt, std::nullopt, std::nullopt);
  ASSERT_TRUE(to_template);
  EXPECT_EQ(to_template->new_text,
            "---\ntavrin_format: template\ntavrin_write: crdt\n---\n\n## Exchange\n\n<!-- agent:exchange -->\n## User\n"
            "hi\n<!-- /agent:exchange -->\n");
  EXPECT_EQ(to_template->notice, "Converted d.md to template mode");

  const std::string template_doc = "---\nagent: a\n---\nbody\n";
  auto same = plan_convert(template_doc, "d.md", std::nullopt, std::nullopt, std::nullopt);
  ASSERT_FALSE(same);
  EXPECT_EQ(same.error().message(), "d.md is already in template format with crdt write strategy");

  auto merge = plan_convert(template_doc, "d.md", std::nullopt, std::nullopt, TavrinWrite::Merge);
  ASSERT_TRUE(merge);
  EXPECT_EQ(merge->new_text, "---\nagent: a\ntavrin_format: template\ntavrin_write: merge\n---\nbody\n");
  EXPECT_EQ(merge->notice, "Updated d.md write strategy: crdt \u2192 merge");

  auto to_append = plan_convert(template_doc, "d.md", std::string("append"), std::nullopt, std::nullopt);
  ASSERT_TRUE(to_append);
  EXPECT_EQ(to_append->notice, "Converted d.md to append mode");
  EXPECT_EQ(to_append->new_text, "---\nagent: a\ntavrin_format: inline\ntavrin_write: crdt\n---\nbody\n");
}

TEST(ModeCommand, KeepsUnknownKeysAndCommentsAfterTheKnownOnes) {
  const std::string doc =
      "---\ntitle: Plan\n# why this exists\ntavrin_mode: append\ntags:\n- a\n  # inner\n- b\nowner: 'me'\n---\nb";
  const std::string kept = "title: Plan\n# why this exists\ntags:\n- a\n  # inner\n- b\nowner: 'me'\n";
  auto set = plan_mode_set(doc, "d.md", "template");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->new_text, "---\ntavrin_format: template\ntavrin_write: crdt\n" + kept + "---\nb");
  auto converted = plan_convert(doc, "d.md", std::nullopt, TavrinFormat::Template, std::nullopt);
  ASSERT_TRUE(converted);
  EXPECT_TRUE(converted->new_text.starts_with("---\ntavrin_format: template\ntavrin_write: crdt\n" + kept + "---\n"))
      << converted->new_text;
}

TEST(ModeCommand, ReplacesTheBlockOfACrlfDocumentInPlace) {
  // The lines the record writes end in "\n"; the document write gives them
  // the document's CRLF ends.
  const std::string doc = "---\r\ntitle: Plan\r\n# note\r\ntavrin_mode: append\r\nowner: me\r\n---\r\nb\r\n";
  const std::string block = "---\ntavrin_format: template\ntavrin_write: crdt\ntitle: Plan\r\n# note\r\nowner: me\n---\n";
  auto set = plan_mode_set(doc, "d.md", "template");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->new_text, block + "b\r\n");
  auto converted = plan_convert(doc, "d.md", std::nullopt, TavrinFormat::Template, std::nullopt);
  ASSERT_TRUE(converted);
  EXPECT_TRUE(converted->new_text.starts_with(block + "b\r\n")) << converted->new_text;
  EXPECT_EQ(mode_report(doc)->stdout_text, "format: inline\nwrite: crdt\n");
}

TEST(ModeCommand, SetAndReport) {
  auto set = plan_mode_set("---\ntavrin_mode: append\n---\nb", "d.md", "stream");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->new_text, "---\ntavrin_format: template\ntavrin_write: crdt\n---\nb");
  EXPECT_EQ(set->notice, "set tavrin_format=template, tavrin_write=crdt in d.md");
  EXPECT_EQ(plan_mode_set("", "d.md", "Template").error().message(),
            "invalid mode: Template (expected 'append', 'template', or 'stream')");
  auto report = mode_report("---\ntavrin_mode: append\n---\n");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->stdout_text, "format: inline\nwrite: crdt\n");
  EXPECT_EQ(report->note, "note: deprecated tavrin_mode=append is present; migrate to tavrin_format + tavrin_write");
  EXPECT_EQ(mode_report("plain")->stdout_text, "format: template\nwrite: crdt\n");
}

}  // namespace
}  // namespace tavrin::frontmatter
