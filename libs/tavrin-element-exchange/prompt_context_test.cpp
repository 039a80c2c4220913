#include "tavrin-element-exchange/prompt_context.hpp"

#include <gtest/gtest.h>

namespace tavrin::element_exchange {
namespace {

const std::string G = "\u276F ";

TEST(CarryForwardFormattingRequirements, Table) {
  EXPECT_EQ(carry_forward_formatting_requirements(G + "look at the backlog\n"), std::nullopt);
  auto block = carry_forward_formatting_requirements(
      G + "keep the backlog grouped by priority\n" + G + "Use a numbered list in the Backlog\n  and more\n\n  "
      "ignored\n" + G + "keep the backlog grouped by priority\n\u276F\n  orphan continuation\n");
  ASSERT_TRUE(block);
  EXPECT_EQ(*block,
            "Active document-level formatting / structure requirements carried forward from earlier user prompts:\n"
            "Preserve these when they still apply to the component or response you are updating.\n"
            "If your response-format rules prevent an exact match, say that explicitly instead of silently "
            "flattening the structure.\n\n"
            "<requirement index=\"1\">\nkeep the backlog grouped by priority\n</requirement>\n\n"
            "<requirement index=\"2\">\nUse a numbered list in the Backlog\nand more\n</requirement>\n\n");
}

TEST(SessionPromptText, Forms) {
  SessionPromptInput edited{"+ new line", "doc", "CONTEXT\n", true, "CHANGES"};
  EXPECT_EQ(session_prompt_text(edited),
            "The user edited the session document. Here is the diff since the last run:\n\n<diff>\n+ new line\n"
            "</diff>\n\n\n\nCHANGES\nCONTEXT\nRespond to the user's new content. Write your response in markdown.\n"
            "Format your response as patch blocks targeting document components.\n"
            "Example: <!-- patch:exchange -->\\nYour response\\n<!-- /patch:exchange -->");
  SessionPromptInput fresh{"+ diff", "doc", "CONTEXT", false, std::nullopt};
  auto text = session_prompt_text(fresh);
  EXPECT_EQ(text.find("+ diff"), std::string::npos);
  EXPECT_EQ(text.find("CONTEXT"), std::string::npos);
  EXPECT_TRUE(text.starts_with("The user is starting a session document. Here is the full document:\n\n<document>\n"
                               "doc\n</document>\n\nRespond to the user's content."));
  EXPECT_FALSE(text.ends_with("\n"));
}

TEST(RemoteHostScopeNote, TargetsListed) {
  EXPECT_NE(format_remote_host_scope_note({"build-1", "db"})
                .find("Declared required SSH targets for this document: build-1, db.\n"),
            std::string::npos);
  auto none = format_remote_host_scope_note({});
  EXPECT_TRUE(none.starts_with("<remote_host_scope>\nNo required SSH targets are declared for this document.\n"));
  EXPECT_TRUE(none.ends_with("</remote_host_scope>\n\n"));
  EXPECT_EQ(full_document_context("NOTE\n", "d"), "NOTE\nThe full document is now:\n\n<document>\nd\n</document>\n\n");
}

}  // namespace
}  // namespace tavrin::element_exchange
