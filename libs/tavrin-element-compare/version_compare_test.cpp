#include "tavrin-element-compare/version_compare.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin::element_compare {
namespace {

struct Parts {
  std::string frontmatter = "---\ntitle: Notes\n---\n";
  std::string heading = "# Notes\n";
  std::string exchange_marker = "<!-- agent:exchange patch=append -->\n";
  std::string exchange = "\u276F first ask\n\n### Re: first ask\n\nDone it.\n<!-- agent:boundary:1a2b3c4d -->\n";
  std::string backlog_marker = "<!-- agent:backlog patch=append -->\n";
  std::string backlog = "- [ ] one [#aa11]\n";
  std::string status = "open: 1\n";

  std::string text() const {
    return frontmatter + heading + exchange_marker + exchange + "<!-- /agent:exchange -->\n" + backlog_marker +
           backlog + "<!-- /agent:backlog -->\n<!-- agent:status -->\n" + status + "<!-- /agent:status -->\n";
  }
};

template <class Edit>
std::string edited(Edit edit) {
  Parts p;
  edit(p);
  return p.text();
}

TEST(VersionCompare, Table) {
  const std::string base = Parts{}.text();
  struct Case {
    const char* label;
    std::string changed;
    bool follow_up_only;
    bool drift;
  };
  std::vector<Case> cases = {
      {"user_follow_up", edited([](Parts& p) { p.exchange += "\nand one more thing, please\n"; }), true, false},
      {"follow_up_before_the_marker",
       edited([](Parts& p) { p.exchange.insert(p.exchange.find("<!--"), "also this\n"); }), true, false},
      {"response_heading_appended", edited([](Parts& p) { p.exchange += "### Re: more\n"; }), false, false},
      {"assistant_heading_appended", edited([](Parts& p) { p.exchange += "## Assistant\n"; }), false, false},
      {"edited_earlier_response", edited([](Parts& p) { p.exchange.replace(p.exchange.find("Done"), 4, "Did"); }),
       false, false},
      {"only_head_suffix_and_marker_moved",
       edited([](Parts& p) { p.exchange = "\u276F first ask\n<!-- agent:boundary:9 -->\n\n### Re: first ask (HEAD)\n\nDone it.\n"; }),
       false, false},
      {"frontmatter_only", edited([](Parts& p) { p.frontmatter = "---\ntitle: Other\n---\n"; }), false, false},
      {"line_outside_components", edited([](Parts& p) { p.heading = "# Renamed\n"; }), false, false},
      {"exchange_patch_attribute", edited([](Parts& p) { p.exchange_marker = "<!-- agent:exchange patch=replace -->\n"; }),
       false, true},
      {"backlog_patch_attribute", edited([](Parts& p) { p.backlog_marker = "<!-- agent:backlog -->\n"; }), false, false},
      {"new_backlog_item", edited([](Parts& p) { p.backlog += "- [ ] two [#bb22]\n"; }), false, true},
      {"follow_up_and_status_change",
       edited([](Parts& p) {
         p.exchange += "more\n";
         p.status = "open: 2\n";
       }),
       false, true},
      {"all_components_removed", "---\ntitle: Notes\n---\n# Notes\n", false, false},
      {"unparseable_new_version", edited([](Parts& p) { p.status += "<!-- /agent:nope -->\n"; }), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(is_exchange_follow_up_only(base, c.changed), c.follow_up_only);
    EXPECT_EQ(diff_document_components(base, c.changed), c.drift);
  }
  EXPECT_FALSE(is_exchange_follow_up_only(base, base));
  EXPECT_FALSE(diff_document_components(base, base));
}

TEST(VersionCompare, ComponentCountChangeIsDrift) {
  const std::string base = Parts{}.text();
  EXPECT_TRUE(diff_document_components(base, base + "<!-- agent:notes -->\nx\n<!-- /agent:notes -->\n"));
  EXPECT_FALSE(is_exchange_follow_up_only(base, base + "<!-- agent:notes -->\nx\n<!-- /agent:notes -->\n"));
}

TEST(VersionCompare, UnreadableFrontmatterWidensTheComparedText) {
  const std::string broken = "---\ntitle: [unclosed\n---\n";
  const std::string base = edited([&](Parts& p) { p.frontmatter = broken; });
  // The frontmatter block now takes part: a change there is outside every
  // component.
  const std::string changed = edited([&](Parts& p) {
    p.frontmatter = "---\ntitle: [unclosed!\n---\n";
    p.exchange += "a follow-up\n";
  });
  EXPECT_FALSE(is_exchange_follow_up_only(base, changed));
  const std::string follow_up = edited([&](Parts& p) {
    p.frontmatter = broken;
    p.exchange += "a follow-up\n";
  });
  EXPECT_TRUE(is_exchange_follow_up_only(base, follow_up));
}

TEST(VersionCompare, TurnScopeDecidesBacklogDrift) {
  const std::string base = Parts{}.text();
  const std::string changed = edited([](Parts& p) { p.backlog += "- [ ] two [#bb22]\n"; });
  auto scope_with = [](std::vector<turn::Address> read, std::vector<turn::Address> write) {
    turn::TurnScope s;
    s.read_set = std::move(read);
    s.write_set = std::move(write);
    return s;
  };
  const auto outside = scope_with({{"status", 0, std::nullopt}}, {{"queue", 0, std::nullopt}});
  const auto writes_backlog = scope_with({}, {{"backlog", 0, std::nullopt}});
  const auto reads_other_item = scope_with({{"backlog", 0, "backlog:0:nothing-like-this:0"}}, {});
  EXPECT_FALSE(diff_document_components(base, changed, &outside));
  EXPECT_TRUE(diff_document_components(base, changed, &writes_backlog));
  EXPECT_FALSE(diff_document_components(base, changed, &reads_other_item));
  // A drift outside the scope does not hide a later patch-attribute change.
  const std::string both = edited([](Parts& p) {
    p.backlog += "- [ ] two [#bb22]\n";
    p.exchange_marker = "<!-- agent:exchange -->\n";
  });
  EXPECT_TRUE(diff_document_components(base, both, &outside));
}

TEST(AddressFromNodeKey, Table) {
  struct Case {
    std::string key;
    std::uint64_t occurrence;
  };
  std::vector<Case> cases = {
      {"backlog:1:x7kq", 1},
      {"backlog:+12", 12},
      {"backlog:", 0},
      {"backlog", 0},
      {"backlog:+:x", 0},
      {"backlog:-1:x", 0},
      {"backlog:1a:x", 0},
      {"backlog: 1:x", 0},
      {"backlog:18446744073709551615:x", 18446744073709551615ull},
      {"backlog:18446744073709551616:x", 0},
  };
  for (const auto& c : cases) {
    auto address = address_from_node_key("backlog", c.key);
    EXPECT_EQ(address.occurrence, c.occurrence) << c.key;
    EXPECT_EQ(address.component, "backlog");
    EXPECT_EQ(address.node_key, c.key);
  }
}

}  // namespace
}  // namespace tavrin::element_compare
