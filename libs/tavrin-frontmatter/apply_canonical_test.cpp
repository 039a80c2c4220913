#include "tavrin-frontmatter/apply_canonical.hpp"

#include <gtest/gtest.h>

#include "tavrin-frontmatter/frontmatter.hpp"

namespace tavrin::frontmatter {
namespace {

using Json = nlohmann::ordered_json;

// Stand-ins for the document layer: each line "name=content" is a component.
ApplyCanonicalServices fake_services(Json node_patches = Json::array()) {
  ApplyCanonicalServices s;
  s.build_component_replace_patches = [](std::string_view before, std::string_view after) -> Result<Json> {
    auto comps = [](std::string_view t) {
      std::map<std::string, std::string> m;
      std::size_t start = 0;
      while (start < t.size()) {
        auto nl = t.find('\n', start);
        std::string line(t.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        auto eq = line.find('=');
        if (eq != std::string::npos) m[line.substr(0, eq)] = line.substr(eq + 1);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
      }
      return m;
    };
    if (after.find("BROKEN") != std::string_view::npos)
      return fail("failed to parse after document components for component replace patches");
    Json out = Json::array();
    auto b = comps(before), a = comps(after);
    for (const auto& [name, content] : a)
      if (b.contains(name) && b[name] != content)
        out.push_back(Json{{"component", name}, {"content", content}, {"op", "replace"}});
    return out;
  };
  s.build_node_patches = [node_patches](std::string_view, std::string_view) { return node_patches; };
  s.strip_transient_markers = [](std::string_view t) {
    std::string out(t);
    auto at = out.find(" (HEAD)");
    if (at != std::string::npos) out.erase(at, 7);
    return out;
  };
  return s;
}

TEST(ApplyCanonical, FrontmatterOnlyChange) {
  auto r = build_apply_canonical_payload("/p/d.md", "---\na: 2\n---\nx=1\n", "---\na: 1\n---\nx=1\n", "write", "id-1",
                                         fake_services());
  ASSERT_TRUE(r && *r);
  const Json& p = **r;
  EXPECT_EQ(p["type"], "apply_canonical");
  EXPECT_EQ(p["file"], "/p/d.md");
  EXPECT_TRUE(p["patches"].empty());
  EXPECT_TRUE(p["node_patches"].empty());
  EXPECT_EQ(p["frontmatter"], "a: 2");
  EXPECT_EQ(p["unmatched"], "");
  EXPECT_EQ(p["reposition_boundary"], true);
  EXPECT_EQ(p["patch_id"], "id-1");
  EXPECT_EQ(p["baseline_hash"], sha256_hex("---\na: 1\n---\nx=1\n"));
  EXPECT_EQ(p["baseline_hash"], p["baseline_normalized_hash"]);
}

TEST(ApplyCanonical, NothingToSendAndErrors) {
  auto removed = build_apply_canonical_payload("/d", "x=1\n", "---\na: 1\n---\nx=1\n", "write", "i", fake_services());
  ASSERT_TRUE(removed);
  EXPECT_FALSE(removed->has_value());
  // A CRLF baseline has its frontmatter read like any other.
  auto crlf_same = build_apply_canonical_payload("/d", "---\r\na: 1\r\n---\r\n", "---\r\na: 1\r\n---\r\n", "write",
                                                 "i", fake_services());
  ASSERT_TRUE(crlf_same);
  EXPECT_FALSE(crlf_same->has_value());
  auto crlf = build_apply_canonical_payload("/d", "---\r\na: 2\r\n---\r\n", "---\r\na: 1\r\n---\r\n", "write", "i",
                                            fake_services());
  ASSERT_TRUE(crlf && *crlf);
  EXPECT_EQ((**crlf)["frontmatter"], "a: 2");
  auto broken = build_apply_canonical_payload("/d", "BROKEN", "x=1", "write", "i", fake_services());
  ASSERT_FALSE(broken);
  auto marked = build_apply_canonical_payload("/d", "x=2\n", "x=1 (HEAD)\n", "write", "i", fake_services());
  ASSERT_TRUE(marked && *marked);
  EXPECT_NE((**marked)["baseline_hash"], (**marked)["baseline_normalized_hash"]);
  EXPECT_FALSE((**marked).contains("frontmatter"));
}

TEST(ApplyCanonical, QueueConsumeSwapsTheQueuePatchForNodePatches) {
  Json nodes = Json::array({Json{{"component", "queue"}, {"node_key", "k1"}, {"op", "remove"}},
                            Json{{"component", "backlog"}, {"node_key", "k2"}, {"op", "remove"}}, Json("junk")});
  const char* before = "queue=a\nexchange=x\n";
  const char* after = "queue=b\nexchange=y\n";
  auto consume = build_apply_canonical_payload("/d", after, before, "queue_consume", "i", fake_services(nodes));
  ASSERT_TRUE(consume && *consume);
  EXPECT_EQ((**consume)["node_patches"].size(), 1u);
  ASSERT_EQ((**consume)["patches"].size(), 1u);
  EXPECT_EQ((**consume)["patches"][0]["component"], "exchange");

  auto other = build_apply_canonical_payload("/d", after, before, "write", "i", fake_services(nodes));
  ASSERT_TRUE(other && *other);
  EXPECT_TRUE((**other)["node_patches"].empty());
  EXPECT_EQ((**other)["patches"].size(), 2u);

  Json elsewhere = Json::array({Json{{"component", "backlog"}, {"node_key", "k"}, {"op", "remove"}}});
  auto none = build_apply_canonical_payload("/d", after, before, "queue_consume", "i", fake_services(elsewhere));
  ASSERT_TRUE(none && *none);
  EXPECT_TRUE((**none)["node_patches"].empty());
  EXPECT_EQ((**none)["patches"].size(), 2u);
}

TEST(ApplyCanonical, InvalidUtf8PathIsReplaced) {
  auto r = build_apply_canonical_payload("/p/\xff.md", "---\na: 2\n---\n", "", "write", "i", fake_services());
  ASSERT_TRUE(r && *r);
  EXPECT_EQ((**r)["file"], "/p/\xEF\xBF\xBD.md");
  EXPECT_NO_THROW((void)(**r).dump());
}

}  // namespace
}  // namespace tavrin::frontmatter
