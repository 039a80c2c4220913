#include "tavrin-document/editor_patch_check.hpp"

#include <gtest/gtest.h>

#include "tavrin-document-services/document_services.hpp"

namespace tavrin::document {
namespace {

const DocumentServices kServices = default_document_services();

std::string comp(std::string name, std::string content) {
  return "<!-- agent:" + name + " -->\n" + content + "<!-- /agent:" + name + " -->\n";
}

// Stand-in applier: a patch whose content is "CHANGE" appends a line; any
// other patch leaves the text; a patch without node key content "FAIL" fails.
Result<std::string> apply(std::string_view text, const std::vector<NodePatch>& patches) {
  std::string out(text);
  for (const auto& p : patches) {
    if (p.content == "FAIL") return fail("node no longer matches the patch baseline");
    if (p.content == "CHANGE") out += "x\n";
  }
  return out;
}

TEST(EditorTextMatchesPatchPlan, Table) {
  const std::string target = comp("exchange", "q\n") + comp("status", "new\n") + comp("backlog", "- [ ] b\n");
  const std::string editor = comp("exchange", "q\n") + comp("status", "old\n") + comp("backlog", "- [ ] b\n");
  const std::string editor_backlog = comp("exchange", "q\n") + comp("status", "new\n") + comp("backlog", "- [x] b\n");
  auto json = [](const char* text) { return nlohmann::json::parse(text); };
  const nlohmann::json node = json(R"({"op":"replace","component":"exchange","node_key":"k","content":null})");
  struct Case {
    std::string name;
    std::string editor;
    nlohmann::json message;
    bool expected;
  };
  const Case cases[] = {
      {"no patches: only status differs", editor, json("{}"), true},
      {"equal texts", target, json("{}"), false},
      {"node_patches not an array", editor, json(R"({"node_patches":{}})"), false},
      {"unknown op", editor, json(R"({"node_patches":[{"op":"rename","component":"e","node_key":"k"}]})"), false},
      {"missing node_key", editor, json(R"({"node_patches":[{"op":"insert","component":"e"}]})"), false},
      {"wrong member type", editor, json(R"({"node_patches":[{"op":"insert","component":"e","node_key":"k","order":"x"}]})"), false},
      {"empty node_patches", editor, json(R"({"node_patches":[]})"), true},
      {"null content read as none", editor, nlohmann::json{{"node_patches", {node}}}, true},
      {"patch still changes editor", editor, json(R"({"node_patches":[{"op":"insert","component":"e","node_key":"k","content":"CHANGE"}]})"), false},
      {"patch fails", editor, json(R"({"node_patches":[{"op":"insert","component":"e","node_key":"k","content":"FAIL"}]})"), false},
      {"backlog in play", editor_backlog, json(R"({"patches":[{"name":"backlog"}]})"), false},
      {"backlog not in play", editor_backlog, json("{}"), true},
      {"empty patch object", editor, json(R"({"patches":[{}]})"), false},
      {"patches name not a string", editor, json(R"({"patches":[{"component":3}]})"), false},
      {"not an object message", editor, json("[1]"), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(editor_text_matches_patch_plan(c.editor, target, c.message, kServices, apply), c.expected) << c.name;
}

TEST(DiffersOnlyInNonExchangeComponents, Table) {
  const std::string a = comp("exchange", "q\n") + comp("backlog", "- [ ] b\n");
  EXPECT_FALSE(differs_only_in_non_exchange_components(a, a, kServices));
  EXPECT_TRUE(differs_only_in_non_exchange_components(a, comp("exchange", "q\n") + comp("backlog", "- [x] b\n"), kServices));
  EXPECT_FALSE(differs_only_in_non_exchange_components(a, comp("exchange", "q2\n") + comp("backlog", "- [ ] b\n"), kServices));
  EXPECT_FALSE(differs_only_in_non_exchange_components(a, "<!-- agent:x -->", kServices));
}

}  // namespace
}  // namespace tavrin::document
