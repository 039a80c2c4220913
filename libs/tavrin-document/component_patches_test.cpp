#include "tavrin-document/component_patches.hpp"

#include <gtest/gtest.h>

#include "tavrin-document-services/document_services.hpp"

namespace tavrin::document {
namespace {

const DocumentServices kServices = default_document_services();

TEST(ComponentReplacePatches, AcceptanceTable) {
  const std::string before =
      "<!-- agent:exchange -->\n## Re: a\nq\n<!-- /agent:exchange -->\n<!-- agent:status -->\ns\n<!-- /agent:status -->\n";
  struct Case {
    std::string name;
    std::string after;
    std::vector<ComponentReplacePatch> expected;
  };
  const Case cases[] = {
      {"identical", before, {}},
      {"boundary and HEAD only",
       "<!-- agent:exchange -->\n## Re: a (HEAD)\nq\n<!-- agent:boundary:1 -->\n<!-- /agent:exchange -->\n"
       "<!-- agent:status -->\ns\n<!-- /agent:status -->\n",
       {}},
      {"line added",
       "<!-- agent:exchange -->\n## Re: a\nq\nmore\n<!-- /agent:exchange -->\n<!-- agent:status -->\ns\n<!-- /agent:status -->\n",
       {{"exchange", "## Re: a\nq\nmore\n"}}},
      {"component added and removed",
       "<!-- agent:exchange -->\n## Re: a\nq\n<!-- /agent:exchange -->\n<!-- agent:queue -->\nnew\n<!-- /agent:queue -->\n",
       {}},
      {"attributes only",
       "<!-- agent:exchange patch=append -->\n## Re: a\nq\n<!-- /agent:exchange -->\n<!-- agent:status -->\ns\n<!-- /agent:status -->\n",
       {}},
      {"two after components of one name",
       "<!-- agent:status -->\ns\n<!-- /agent:status -->\n<!-- agent:status -->\nt\n<!-- /agent:status -->\n",
       {{"status", "t\n"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(*build_component_replace_patches(before, c.after, kServices), c.expected) << c.name;
}

TEST(ComponentReplacePatches, ParseFailuresNameTheSide) {
  auto bad = "<!-- agent:x -->\n";
  auto before = build_component_replace_patches(bad, bad, kServices);
  ASSERT_FALSE(before);
  EXPECT_EQ(before.error().message(), "failed to parse before document components for component replace patches");
  EXPECT_EQ(before.error().causes().size(), 1u);
  auto after = build_component_replace_patches("", bad, kServices);
  ASSERT_FALSE(after);
  EXPECT_EQ(after.error().message(), "failed to parse after document components for component replace patches");
}

TEST(ComponentReplacePatches, JsonMembersInOrder) {
  EXPECT_EQ(component_replace_patch_json({"status", "a\n\"b\""}),
            R"({"component":"status","content":"a\n\"b\"","op":"replace"})");
}

}  // namespace
}  // namespace tavrin::document
