#include "tavrin-prompt-context/prompt_context.hpp"

#include <gtest/gtest.h>

namespace tavrin::prompt_context {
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
  const std::string diff = "--- snapshot\n+++ document\n@@ -1 +1,2 @@\n ctx\n+why does it fail?\n";
  SessionPromptInput edited{diff, "doc", "CONTEXT\n", true};
  EXPECT_EQ(session_prompt_text(edited),
            "The user edited the session document. Here is the diff since the last run:\n\n<diff>\n" + diff +
                "\n</diff>\n\n\n\nUser-authored prompt-bearing changes (oldest first):\n"
                "Do not stop at the newest question. The turn is incomplete until each `prompt_target` item below is "
                "answered or explicitly grouped into one response.\n"
                "Treat `content_edit` items as user corrections to incorporate, and treat `recovery_artifact` / "
                "`boundary_artifact` items as document-state signals to normalize rather than ordinary conversation.\n\n"
                "<change index=\"1\" kind=\"prompt_target\">\nwhy does it fail?\n</change>\n\n\n"
                "CONTEXT\nRespond to the user's new content. Write your response in markdown.\n"
                "Format your response as patch blocks targeting document components.\n"
                "Example: <!-- patch:exchange -->\\nYour response\\n<!-- /patch:exchange -->");
  SessionPromptInput fresh{"+ diff", "doc", "CONTEXT", false};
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

  // Read from the frontmatter; a frontmatter that does not read gives none.
  frontmatter::DocumentSshContext ssh;
  EXPECT_EQ(remote_host_scope_note("---\nrequired_ssh_targets: [build-1, db]\n---\nbody\n", ssh),
            format_remote_host_scope_note({"build-1", "db"}));
  EXPECT_EQ(remote_host_scope_note("---\nrequired_ssh_targets: [unclosed\n---\n", ssh), format_remote_host_scope_note({}));
}

TEST(PromptReferenceTokens, SortedAndDistinct) {
  EXPECT_EQ(prompt_reference_tokens("see #b-2 and #a_1, ##x, # y, #b-2."), (std::vector<std::string>{"#a_1", "#b-2"}));
}

const std::string kDiff = "--- snapshot\n+++ document\n@@ -1 +1,2 @@\n ctx\n+what about #cache?\n";
const std::string kDocument =
    "<!-- agent:exchange -->\n### Re: cache\nwhat about #cache?\n<!-- /agent:exchange -->\n";

element::SessionAccretionReport report(element::AccretionLevel level) {
  element::SessionAccretionReport r;
  r.level = level;
  return r;
}

TEST(BuildDocumentContext, FormChoice) {
  DocumentContextSources none;
  auto full = full_document_context("NOTE\n", kDocument);
  EXPECT_EQ(build_document_context("d.md", kDiff, kDocument, std::nullopt, "NOTE\n", false, none), full);
  EXPECT_EQ(build_document_context("d.md", kDiff, kDocument, report(element::AccretionLevel::Healthy), "NOTE\n", false, none),
            full);
  // No prompt text, or markup that does not parse: the full form.
  EXPECT_EQ(build_document_context("d.md", "", kDocument, report(element::AccretionLevel::Warn), "NOTE\n", false, none), full);
  auto broken = kDocument + "<!-- agent:x -->\n";
  EXPECT_EQ(build_document_context("d.md", kDiff, broken, report(element::AccretionLevel::Block), "NOTE\n", false, none),
            full_document_context("NOTE\n", broken));

  auto bounded = build_document_context("d.md", kDiff, kDocument, report(element::AccretionLevel::Warn), "NOTE\n", false, none);
  EXPECT_TRUE(bounded.starts_with("The session is showing warn-level context accretion")) << bounded;
  EXPECT_NE(bounded.find("NOTE\n<response_context level=\"warn\">"), std::string::npos);
  EXPECT_NE(bounded.find("No live or archived response TOC entries are available yet."), std::string::npos);
}

TEST(BuildDocumentContext, TableOfContentsAndDynamicContext) {
  std::vector<std::string> calls;
  DocumentContextSources sources;
  sources.live_response_toc = [&](std::string_view, const std::optional<std::string>& ref, std::size_t limit)
      -> Result<std::vector<ResponseTocEntry>> {
    calls.push_back("live " + ref.value_or("-") + " " + std::to_string(limit));
    return std::vector<ResponseTocEntry>{{"L1", "Re: cache", "pre", {"#cache"}, std::nullopt, ResponseTocEntry::Source::Live}};
  };
  sources.archived_response_toc = [&](const std::filesystem::path&, const std::optional<std::string>& ref,
                                      std::size_t limit) -> Result<std::vector<ResponseTocEntry>> {
    calls.push_back("archive " + ref.value_or("-") + " " + std::to_string(limit));
    return std::vector<ResponseTocEntry>{{"L1", "dup", "", {}, "t0", ResponseTocEntry::Source::Archive},
                                         {"A2", "old", "p", {}, "20260101-000000", ResponseTocEntry::Source::Archive}};
  };
  sources.dynamic_context_block = [&](const std::filesystem::path&, std::string_view,
                                      const std::vector<std::string>& texts) -> Result<std::optional<std::string>> {
    calls.push_back("dynamic " + texts.at(0));
    return std::optional<std::string>("DYNAMIC");
  };
  auto text = build_document_context("d.md", kDiff, kDocument, report(element::AccretionLevel::Block), "", true, sources);
  EXPECT_EQ(calls, (std::vector<std::string>{"live #cache 6", "archive #cache 3", "dynamic what about #cache?"}));
  EXPECT_NE(text.find("<entry locator=\"L1\" source=\"live\">\nheading: Re: cache\npreview: pre\nrefs: #cache\n</entry>\n"
                      "<entry locator=\"A2\" source=\"archive\" archived_at=\"20260101-000000\">\nheading: old\n"
                      "preview: p\n</entry>\n</response_toc>"),
            std::string::npos)
      << text;
  EXPECT_TRUE(text.ends_with("</response_context>\n\n\n\nDYNAMIC")) << text;

  // Failed lookups contribute nothing.
  sources.live_response_toc = [](auto, auto&, auto) -> Result<std::vector<ResponseTocEntry>> { return fail("down"); };
  sources.archived_response_toc = [](auto&, auto&, auto) -> Result<std::vector<ResponseTocEntry>> { return fail("down"); };
  sources.dynamic_context_block = [](auto&, auto, auto&) -> Result<std::optional<std::string>> { return fail("down"); };
  text = build_document_context("d.md", kDiff, kDocument, report(element::AccretionLevel::Block), "", true, sources);
  EXPECT_NE(text.find("No live or archived response TOC entries are available yet."), std::string::npos);
  EXPECT_TRUE(text.ends_with("</response_context>\n\n"));
}

}  // namespace
}  // namespace tavrin::prompt_context
