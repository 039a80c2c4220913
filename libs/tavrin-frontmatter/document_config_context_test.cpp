#include "tavrin-frontmatter/document_config_context.hpp"

#include <gtest/gtest.h>

namespace tavrin::frontmatter {
namespace {

TEST(FrontmatterMarksSessionDocument, SessionKeysOnly) {
  struct Case {
    const char* yaml;
    bool marks;
  };
  const Case cases[] = {
      {"", false},
      {"model: m\nbranch: b\nlinks: [x]\nenv:\n  A: b\nqueue: start\nhooks:\n  on: [x]\n", false},
      {"tavrin_session: s", true},
      {"resume: r", true},
      {"agent: a", true},
      {"mode: append", true},
      {"tavrin_format: template", true},
      {"tavrin_write: crdt", true},
      {"tavrin_stream: {}", true},
      {"tavrin_dogfood: false", true},
      {"tavrin_clear_threshold: 0", true},
      {"tavrin_security_review: note", true},
      {"tavrin_pipeline:\n  step: s1", true},
      {"tavrin_pipeline: {}", false},
      {"tavrin_cwd: ~", false},
  };
  for (const auto& c : cases) {
    auto parsed = parse_document_frontmatter(std::string("---\n") + c.yaml + "\n---\nbody");
    ASSERT_TRUE(parsed) << c.yaml << ": " << parsed.error().message();
    EXPECT_EQ(frontmatter_marks_session_document(parsed->frontmatter), c.marks) << c.yaml;
  }
}

TEST(ParseDocumentFrontmatterWithContext, ReaderErrorsStayUnframed) {
  DocumentConfigContext context;
  auto parsed = parse_document_frontmatter_with_context("---\nno_mcp: yes\n---\n", context);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().message().find("invalid YAML frontmatter"), std::string::npos);
  EXPECT_NE(parsed.error().message().find("a boolean"), std::string::npos);

  // Outside a project (empty path) the [ssh] section is not consulted.
  context.config.ssh.docs[""].targets = {};
  auto plain = parse_document_frontmatter_with_context("---\nrequired_ssh_profile: p\n---\nb", context);
  ASSERT_TRUE(plain) << plain.error().message();
  EXPECT_TRUE(plain->frontmatter.required_ssh_targets.empty());
  EXPECT_EQ(plain->body, "b");
}

}  // namespace
}  // namespace tavrin::frontmatter
