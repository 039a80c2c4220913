#include "tavrin-element-backlog/gate_verify.hpp"

#include <gtest/gtest.h>

namespace tavrin::backlog {
namespace {

std::string error_of(const Result<std::string>& result) { return result ? "" : result.error().message(); }

TEST(GateVerify, WritesOneMarkerAtTheEnd) {
  EXPECT_EQ(*pending_set_verify("- [/] [#k3m9] Ship the build\n", "k3m9", "verify=ops_log:deploy ok", 42),
            "- [/] [#k3m9] Ship the build <!-- gate-verify verify=\"deploy ok\" set_at=\"42\" -->\n");
  EXPECT_EQ(*pending_set_verify("- [/release] [#a] x\n", "a", "disproof=;verify=x", 1),
            "- [/release] [#a] x <!-- gate-verify verify=\"x\" set_at=\"1\" -->\n");
  EXPECT_EQ(*pending_set_verify("- [/] [#a] before <!-- gate-verify verify=\"o\" set_at=\"1\" --> after\n", "a",
                                "disproof=bad", 7),
            "- [/] [#a] before after <!-- gate-verify disproof=\"bad\" set_at=\"7\" -->\n");
  EXPECT_EQ(*pending_set_verify("- [/] [#a] <!-- gate-verify verify=\"o\" -->\n", "a", "verify=n", 2),
            "- [/] [#a] <!-- gate-verify verify=\"n\" set_at=\"2\" -->\n");
  const char* missing = "pending set-verify: spec must include verify=... and/or disproof=..., got: ";
  for (const char* spec : {"verify=a;verify=", "foo=bar", "verify"})
    EXPECT_EQ(error_of(pending_set_verify("- [/] [#a] x\n", "a", spec, 1)), std::string(missing) + spec);
  EXPECT_EQ(error_of(pending_set_verify("- [ ] [#a] x\n", "a", "verify=v", 1)),
            "pending set-verify: item [#a] must be gated ([/]) to set a verify predicate, current state: [ ]");
  EXPECT_EQ(error_of(pending_set_verify("- [/] [#a] x\n", "#B", "verify=v", 1)),
            "pending set-verify: no item with id [#b]");
  EXPECT_EQ(error_of(pending_set_verify("- [/] [#a] x\n", "a", "verify=say \"hi\"", 1)),
            "pending set-verify: verify value must not contain `\"` or `-->`: say \"hi\"");
  EXPECT_EQ(error_of(pending_set_verify("- [/] [#a] x\n", "a", "disproof=a --> b", 1)),
            "pending set-verify: disproof value must not contain `\"` or `-->`: a --> b");
}

TEST(GateVerify, ReadsPredicatesBack) {
  const auto items = tracked_items_with_text(
                         "- [/] [#a] x <!-- gate-verify verify=\"ok\" set_at=\"abc\" -->\n"
                         "- [/] [#b] y <!-- gate-verify verify=deploy -->\n"
                         "- [ ] [#c] z <!-- gate-verify verify=\"ok\" -->\n"
                         "- [/] [#d] w <!-- gate-verify verify = \"v\" disproof=\"no\" set_at=\"+9\" -->\n")
                         .items;
  EXPECT_EQ(gate_verify_predicates(items),
            (std::vector<GateVerifyPredicate>{{"a", std::nullopt, "ok", std::nullopt}, {"d", 9, "v", "no"}}));
}

TEST(GateVerify, ParsesTimestampsAndLogLines) {
  EXPECT_EQ(parse_utc_timestamp("1970-01-01T00:00:00Z"), 0);
  EXPECT_FALSE(parse_utc_timestamp("1969-12-31T23:59:59Z"));
  EXPECT_EQ(parse_utc_timestamp("2024-02-30T00:00:00"), parse_utc_timestamp("2024-03-01T00:00:00"));
  EXPECT_FALSE(parse_utc_timestamp("2024-01-01T00:00:00.5Z"));
  EXPECT_FALSE(parse_utc_timestamp("2024-01-01T00:00:00+01:00"));
  EXPECT_EQ(parse_utc_timestamp(" 1700000000 "), 1700000000);
  EXPECT_EQ(parse_utc_timestamp("2025-03-04T01:02:03Z"), 20151LL * 86400 + 3723);
  auto split = split_ops_log_line("[2025-03-04T00:00:00Z]   deploy ok doc=x");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->first, 20151LL * 86400);
  EXPECT_EQ(split->second, "deploy ok doc=x");
  EXPECT_FALSE(split_ops_log_line("deploy ok"));
}

}  // namespace
}  // namespace tavrin::backlog
