#include "tavrin-document/component_authority.hpp"

#include <gtest/gtest.h>

#include "tavrin-document-services/document_services.hpp"
#include "tavrin-hash/digest.hpp"

namespace tavrin::document {
namespace {

using hash::sha256_hex;

const DocumentServices kServices = default_document_services();

TEST(ComponentAuthorityHashes, EntriesOfTextWithoutComponents) {
  auto map = *component_authority_hashes("just text\n", kServices);
  ASSERT_EQ(map.entries.size(), 2u);
  EXPECT_EQ(map.entries[0], (ComponentAuthorityEntry{"@unscoped", 0, sha256_hex("just text\n")}));
  EXPECT_EQ(map.entries[1], (ComponentAuthorityEntry{"@structure", 0, sha256_hex("")}));
  EXPECT_EQ(map.text_hash, sha256_hex("just text\n"));
}

TEST(ComponentAuthorityHashes, NestedAndRepeatedComponents) {
  std::string text =
      "top\n<!-- agent:a -->\nx\n<!-- agent:b -->\ny\n<!-- /agent:b -->\n<!-- /agent:a -->\nmid\n"
      "<!-- agent:a -->\nz\n<!-- /agent:a -->\nend";
  auto map = *component_authority_hashes(text, kServices);
  ASSERT_EQ(map.entries.size(), 5u);
  EXPECT_EQ(map.entries[0], (ComponentAuthorityEntry{"a", 0, sha256_hex("x\n<!-- agent:b -->\ny\n<!-- /agent:b -->\n")}));
  EXPECT_EQ(map.entries[1], (ComponentAuthorityEntry{"b", 0, sha256_hex("y\n")}));
  EXPECT_EQ(map.entries[2], (ComponentAuthorityEntry{"a", 1, sha256_hex("z\n")}));
  EXPECT_EQ(map.entries[3], (ComponentAuthorityEntry{"@unscoped", 0, sha256_hex("top\nmid\nend")}));
  EXPECT_EQ(map.entries[4], (ComponentAuthorityEntry{"@structure", 0, sha256_hex("a\nb\na#2")}));
}

TEST(CompareComponentAuthority, ReportsChangedNames) {
  const std::string base = "<!-- agent:exchange patch=append -->\nq\n<!-- /agent:exchange -->\n<!-- agent:status -->\ns\n<!-- /agent:status -->\n";
  struct Case {
    std::string name;
    std::string after;
    std::set<std::string> changed;
  };
  const Case cases[] = {
      {"same", base, {}},
      {"attribute only", "<!-- agent:exchange patch=replace -->\nq\n<!-- /agent:exchange -->\n<!-- agent:status -->\ns\n<!-- /agent:status -->\n", {}},
      {"line between components", "<!-- agent:exchange patch=append -->\nq\n<!-- /agent:exchange -->\nnew\n<!-- agent:status -->\ns\n<!-- /agent:status -->\n", {"@unscoped"}},
      {"renamed", "<!-- agent:exchange patch=append -->\nq\n<!-- /agent:exchange -->\n<!-- agent:notes -->\ns\n<!-- /agent:notes -->\n", {"@structure", "notes", "status"}},
      {"content", "<!-- agent:exchange patch=append -->\nq2\n<!-- /agent:exchange -->\n<!-- agent:status -->\ns\n<!-- /agent:status -->\n", {"exchange"}},
  };
  for (const auto& c : cases) EXPECT_EQ(*compare_component_authority(base, c.after, kServices), c.changed) << c.name;
  EXPECT_FALSE(compare_component_authority(base, "<!-- agent:x -->\n", kServices));
}

TEST(CompareComponentAuthority, SwappedSameNameContentsReportTheNameOnce) {
  auto a = "<!-- agent:e -->\n1\n<!-- /agent:e -->\n<!-- agent:e -->\n2\n<!-- /agent:e -->\n";
  auto b = "<!-- agent:e -->\n2\n<!-- /agent:e -->\n<!-- agent:e -->\n1\n<!-- /agent:e -->\n";
  auto changes = diff_component_authority_maps(component_authority_hashes(a, kServices)->entries,
                                               component_authority_hashes(b, kServices)->entries);
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_EQ(*compare_component_authority(a, b, kServices), std::set<std::string>{"e"});
}

TEST(DescribeComponentAuthorityDrift, RendersChangesAndParseFailures) {
  std::string authority = "<!-- agent:a -->\n1\n<!-- /agent:a -->\n";
  std::string disk = "<!-- agent:a -->\n1\n<!-- /agent:a -->\n<!-- agent:a -->\n2\n<!-- /agent:a -->\n";
  EXPECT_EQ(describe_component_authority_drift(authority, authority, kServices), "none");
  EXPECT_EQ(describe_component_authority_drift(authority, disk, kServices),
            "@structure:" + sha256_hex("a").substr(0, 12) + "->" + sha256_hex("a\na#2").substr(0, 12) +
                ",a#2:missing->" + sha256_hex("2\n").substr(0, 12));
  EXPECT_EQ(describe_component_authority_drift("<!-- agent:x -->", "<!-- /agent:y -->", kServices),
            "unavailable(authority_parse=unclosed component: <!-- agent:x --> without matching close)");
  EXPECT_EQ(describe_component_authority_drift("", "<!-- /agent:y -->", kServices),
            "unavailable(disk_parse=closing marker for component 'y' without matching open marker)");
}

}  // namespace
}  // namespace tavrin::document

namespace tavrin::document {
namespace {

TEST(ComponentAuthorityHashesDeathTest, SpansOutsideTheTextStopTheProcess) {
  std::vector<ComponentSpan> spans{{"x", 0, 2, 40, 50}};
  EXPECT_EXIT(component_authority_hashes_of("short", spans), ::testing::ExitedWithCode(101), "component spans lie outside");
}

}  // namespace
}  // namespace tavrin::document
