#include "tavrin-document-services/document_scaffold.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tavrin::document {
namespace {

std::string testdata(const std::string& name) {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "testdata" / name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(TemplateScaffold, BlockIsTheFixedText) {
  EXPECT_EQ(kTemplateScaffoldBlock.size(), 319u);
  EXPECT_TRUE(kTemplateScaffoldBlock.starts_with("\n\n## Status\n\n<!-- agent:status patch=replace -->\n"));
  EXPECT_TRUE(kTemplateScaffoldBlock.ends_with("<!-- /agent:icebox -->\n"));
}

// Trailing blank lines give way to exactly the block's two line feeds; a
// queue component alone does not stop the scaffold, so a second queue
// component is added.
TEST(TemplateScaffold, GoldenDocuments) {
  for (const std::string name : {"scaffold_plain", "scaffold_queue_only"}) {
    auto out = template_scaffold_if_missing(testdata(name + "_input.md"));
    ASSERT_TRUE(out) << name << ": " << out.error().message();
    ASSERT_TRUE(*out) << name;
    EXPECT_EQ(**out, testdata(name + "_expected.md")) << name;
  }
}

TEST(TemplateScaffold, DecidesWhetherToAdd) {
  struct Case {
    const char* name;
    const char* text;
    bool scaffolded;
  };
  const Case cases[] = {
      {"no frontmatter is template", "# Doc\n", true},
      {"empty document", "", true},
      {"append format", "---\ntavrin_format: inline\n---\n# Doc\n", false},
      {"deprecated append mode", "---\ntavrin_mode: append\n---\n# Doc\n", false},
      {"format wins over mode", "---\ntavrin_format: template\ntavrin_mode: append\n---\n# Doc\n", true},
      {"other deprecated mode", "---\ntavrin_mode: stream\n---\n# Doc\n", true},
      {"status only", "<!-- agent:status -->\nok\n<!-- /agent:status -->\n", false},
      {"exchange only", "<!-- agent:exchange -->\n<!-- /agent:exchange -->\n", false},
      {"nested exchange", "<!-- agent:outer -->\n<!-- agent:exchange -->\n<!-- /agent:exchange -->\n<!-- /agent:outer -->\n",
       false},
      {"markers in a code block do not count", "```\n<!-- agent:status -->\n<!-- /agent:status -->\n```\n", true},
      {"unparsable components", "<!-- agent:status -->\nnever closed\n", true},
  };
  for (const auto& c : cases) {
    auto out = template_scaffold_if_missing(c.text);
    ASSERT_TRUE(out) << c.name;
    EXPECT_EQ(out->has_value(), c.scaffolded) << c.name;
    if (*out) {
      EXPECT_TRUE((*out)->ends_with(kTemplateScaffoldBlock)) << c.name;
    }
  }
}

TEST(TemplateScaffold, FrontmatterErrorsPassThrough) {
  for (const char* text : {"---\ntavrin_format: sideways\n---\nbody\n", "---\nagent: x\nno end"}) {
    EXPECT_FALSE(template_scaffold_if_missing(text)) << text;
    EXPECT_FALSE(document_is_template_format(text)) << text;
  }
  EXPECT_EQ(template_scaffold_if_missing("---\nnever: closed").error().message(), "Unterminated frontmatter block");
}

TEST(DefaultComponentModes, AddsOnlyMissingEntries) {
  frontmatter::ProjectConfig config;
  frontmatter::ComponentConfig status;
  status.patch = "append";
  status.max_lines = 7;
  config.components["status"] = status;
  add_default_component_modes(config);

  ASSERT_EQ(config.components.size(), 3u);
  EXPECT_EQ(config.components["status"], status);
  for (const auto& [name, mode] : {std::pair{"exchange", "append"}, std::pair{"findings", "append"}}) {
    frontmatter::ComponentConfig expected;
    expected.patch = mode;
    expected.merge_strategy = "";
    EXPECT_EQ(config.components[name], expected) << name;
  }
  auto again = config;
  add_default_component_modes(again);
  EXPECT_EQ(again, config);
}

}  // namespace
}  // namespace tavrin::document
