#include "tavrin-element-backlog/tracked_audits.hpp"

#include <gtest/gtest.h>

namespace tavrin::backlog {
namespace {

TEST(TrackedAudits, FindsShadowsAndOrphans) {
  const std::string doc =
      "intro\n- [ ] [#a1] Fix\n- [ ] [#o1] Orphan\n- [x] [#a1] done copy\n"
      "<!-- agent:backlog -->\n- [ ] [#a1] Fix\n<!-- /agent:backlog -->\n"
      "<!-- agent:icebox -->\n- [ ] [#i1] parked\n<!-- /agent:icebox -->\n"
      "```\n- [ ] [#c1] in code\n```\n- [ ] [#a1] again\n";
  auto audit = audit_backlog_shadow_items(doc);
  ASSERT_TRUE(audit);
  EXPECT_EQ(audit->also_outside, (std::vector<ShadowFinding>{{"a1", "Fix", 2}}));
  EXPECT_EQ(audit->only_outside, (std::vector<ShadowFinding>{{"o1", "Orphan", 3}}));
  EXPECT_EQ(format_shadow_findings(audit->also_outside), "#a1 (line 2)");
  EXPECT_TRUE(audit_backlog_shadow_items("- [ ] [#a1] Fix\n")->only_outside.empty());
}

TEST(TrackedAudits, FindsVanishedBacklogItems) {
  const std::string earlier =
      "<!-- agent:backlog -->\n- [ ] [#a1] one\n- [ ] [#a2] two\n- [ ] [#a3] three\n- [x] [#a4] old\n"
      "<!-- /agent:backlog -->\n";
  const std::string current =
      "<!-- agent:backlog -->\n- [ ] [#a1] one\n<!-- /agent:backlog -->\n"
      "<!-- agent:done -->\n- 2025 [#a2] two\n<!-- /agent:done -->\nsee #a3\n";
  auto findings = audit_backlog_replay(current, earlier, {}, {});
  ASSERT_TRUE(findings);
  EXPECT_EQ(*findings, (std::vector<ReplayFinding>{{"a3", "three"}}));
  EXPECT_EQ(format_replay_findings(*findings), "#a3");
  EXPECT_TRUE(audit_backlog_replay(current, earlier, {"a3"}, {})->empty());
  EXPECT_TRUE(audit_backlog_replay(current, earlier, {}, {"a3"})->empty());
  EXPECT_FALSE(audit_backlog_replay("<!-- agent:x -->", earlier, {}, {}));
}

TEST(TrackedAudits, FindsMalformedChecklistLines) {
  const std::string doc =
      "<!-- agent:backlog -->\n- [ ] [#ok] fine\n* [ ] [#a1] Fix\n<!-- /agent:backlog -->\n"
      "<!-- agent:exchange -->\n* [ ] [#e1] not scanned\n<!-- /agent:exchange -->\n";
  const auto components = *element::parse_components(doc);
  EXPECT_EQ(find_malformed_tracked_lines(doc, components),
            (std::vector<MalformedTrackedLine>{{"backlog", "a1", "* [ ] [#a1] Fix", 2}}));
}

}  // namespace
}  // namespace tavrin::backlog
