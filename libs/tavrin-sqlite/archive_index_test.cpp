#include "tavrin-sqlite/archive_index.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "tavrin-base/file_io.hpp"
#include "tavrin-sqlite/test_support.hpp"

namespace tavrin::sqlite {
namespace {

using testing::count;
using testing::TempProject;

TEST(ArchiveText, NormalizeAndPreview) {
  EXPECT_EQ(normalize_archive_text("  Hello\n\tWORLD  \xC3\x9Cn\xC3\xAF" "code "), "hello world \xC3\x9Cn\xC3\xAF" "code");
  EXPECT_EQ(normalize_archive_text("a\xE3\x80\x80" "B"), "a b");  // ideographic space splits
  EXPECT_EQ(normalize_archive_text(" \n "), "");
  std::string exact(120, 'x');
  EXPECT_EQ(archive_preview(exact), exact);
  std::string longer = std::string(116, 'x') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  EXPECT_EQ(archive_preview(longer), std::string(116, 'x') + "\xC3\xA9...");
  EXPECT_EQ(archive_turn_heading("\n  \n  First line \nmore", "assistant", 3), "First line");
  EXPECT_EQ(archive_turn_heading(" \n", "assistant", 3), "assistant turn #3");
}

TEST(ArchiveText, FrontmatterSplit) {
  auto ok = split_archive_frontmatter("---\ndocument: docs/a.md\nnot a field\nsession: \"s1\"\nsession: s2\n---\n\n body \n");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->fields.at("document"), "docs/a.md");
  EXPECT_EQ(ok->fields.at("session"), "s2");
  EXPECT_EQ(ok->fields.size(), 2u);
  EXPECT_EQ(ok->body, "body");
  struct Case {
    const char* text;
    const char* error;
  };
  const Case failures[] = {
      {"no header", "archive missing frontmatter header"},
      {"---\r\na: b\n---\n", "archive missing frontmatter header"},
      {"---\n---\nbody", "archive missing closing frontmatter delimiter"},
      {"---\na: b\n---", "archive missing closing frontmatter delimiter"},
  };
  for (const auto& c : failures) {
    auto split = split_archive_frontmatter(c.text);
    ASSERT_FALSE(split) << c.text;
    EXPECT_EQ(split.error().message(), c.error);
  }
}

TEST(ArchiveText, TurnsRespectFencesAndExactHeadings) {
  auto turns = split_archive_turns(
      "preamble dropped\n## User\nQuestion?\n## Assistant\n```\n## User\n```\n## User \nstill assistant\n"
      "## User\n\n## Assistant\r\nAnswer\r\n");
  ASSERT_EQ(turns.size(), 3u);
  EXPECT_EQ(turns[0], (ArchiveTurn{"user", "Question?", "question?", 1}));
  EXPECT_EQ(turns[1].speaker, "assistant");
  EXPECT_EQ(turns[1].text, "```\n## User\n```\n## User \nstill assistant");
  EXPECT_EQ(turns[2], (ArchiveTurn{"assistant", "Answer", "answer", 3}));
}

TEST(ArchiveText, TurnsFallBackToResponseSections) {
  auto sections = split_archive_turns("intro\n### Re: one\nbody one\n## Re: two\nbody two\n<!-- agent:boundary:x -->\ntail");
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].text, "intro");
  EXPECT_EQ(sections[1].text, "### Re: one\nbody one");
  EXPECT_EQ(sections[2].text, "## Re: two\nbody two");
  EXPECT_EQ(sections[2].speaker, "assistant");
  auto whole = split_archive_turns("## User\n\n## Assistant\n  \n");
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].text, "## User\n\n## Assistant");
}

TEST(ArchiveText, References) {
  auto refs = extract_archive_refs(
      "See #ab-12. and ##12 and x#12 and #_a, # heading, again #ab-12 in (docs/plan.md), ./docs/plan.md "
      "notes/x.MD `a/b.md`");
  std::vector<ArchiveRef> expected = {{"backlog_id", "#12"},       {"backlog_id", "#_a"},
                                      {"backlog_id", "#ab-12"},    {"plan_path", "/docs/plan.md"},
                                      {"plan_path", "a/b.md"},     {"plan_path", "docs/plan.md"}};
  EXPECT_EQ(refs, expected);
}

TEST(ArchiveText, SourceSnapshotHash) {
  EXPECT_EQ(archive_source_snapshot_hash("/x/12345678-1234.md"), std::optional<std::string>("12345678"));
  EXPECT_EQ(archive_source_snapshot_hash("/x/abcDEF99-20260101-000000.md"), std::optional<std::string>("abcDEF99"));
  EXPECT_FALSE(archive_source_snapshot_hash("/x/g123.md"));
  EXPECT_FALSE(archive_source_snapshot_hash("/x/unknown-20260101-000000.md"));
}

TEST(ArchiveText, BacklogIdNormalisation) {
  EXPECT_EQ(normalize_backlog_ref_id(" 42 ").value(), "#42");
  EXPECT_EQ(normalize_backlog_ref_id("#Ab").value(), "#Ab");
  EXPECT_EQ(normalize_backlog_ref_id("  ").error().message(), "backlog id cannot be empty");
}

// A sample project: a session document and three archive files.
class ArchiveProject : public ::testing::Test {
 protected:
  void SetUp() override {
    archives_ = project_.root() / ".tavrin" / "archives";
    std::filesystem::create_directories(archives_);
    document_ = project_.root() / "docs" / "session.md";
    std::filesystem::create_directories(document_.parent_path());
    ASSERT_TRUE(write_state_file_atomically(document_, "---\ntavrin_session: s1\n---\n"));
    write("aaaa1111-20260101-000000.md",
          "---\ndocument: docs/session.md\nsession: s1\ncomponent: exchange\narchived_at: 20260101-000000\n---\n"
          "## User\nHow do we ship #42?\n## Assistant\nShip it via docs/plan.md and the   Release  train.\n");
    write("bbbb2222-20260102-000000.md",
          "---\ndocument: docs/other.md\nsession: s2\narchived_at: 20260102-000000\n---\n"
          "## User\nRelease notes please\n## Assistant\nDone.\n");
    write("unknown-20260103-000000.md", "---\narchived_at: 20260103-000000\n---\nplain release text\n");
    write("notes.MD", "not indexed");
    std::filesystem::create_directories(archives_ / "sub");
    write("sub/nested.md", "---\n---\n");
  }
  void write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(write_state_file_atomically(archives_ / name, text));
  }
  Result<std::vector<ArchiveSearchHit>> search(ArchiveSearchOptions options) {
    options.file = document_;
    return search_archive_index(options, [](const std::filesystem::path&) -> Result<std::optional<std::string>> {
      return std::optional<std::string>("s1");
    });
  }

  TempProject project_;
  std::filesystem::path archives_;
  std::filesystem::path document_;
};

TEST_F(ArchiveProject, IndexCommandCountsArchivesAndRefreshKeepsIds) {
  auto printed = archive_index_command(document_, false);
  ASSERT_TRUE(printed) << printed.error().single_line();
  EXPECT_EQ(*printed, fmt::format("3 archive(s) indexed into {}\n", archive_index_path(project_.root()).string()));
  auto index = open_archive_index(project_.root());
  ASSERT_TRUE(index);
  std::int64_t id = count(*index, "SELECT id FROM archives WHERE archive_path = '.tavrin/archives/aaaa1111-20260101-000000.md'");
  EXPECT_EQ(count(*index, "SELECT COUNT(*) FROM archive_turns"), 5);
  EXPECT_EQ(count(*index, "SELECT COUNT(*) FROM archives WHERE document_path = '<unknown>' AND session_id IS NULL "
                          "AND source_snapshot_hash IS NULL"),
            1);
  ASSERT_TRUE(refresh_archive_index(project_.root()));
  EXPECT_EQ(count(*index, "SELECT id FROM archives WHERE archive_path = '.tavrin/archives/aaaa1111-20260101-000000.md'"), id);
  EXPECT_EQ(count(*index, "SELECT COUNT(*) FROM archive_turns"), 5);
  EXPECT_EQ(load_archive_backlog_refs(*index, id).value(), std::vector<std::string>{"#42"});
}

TEST_F(ArchiveProject, RebuildDropsRowsOfDeletedArchives) {
  ASSERT_TRUE(refresh_archive_index(project_.root()));
  std::filesystem::remove(archives_ / "bbbb2222-20260102-000000.md");
  ASSERT_TRUE(refresh_archive_index(project_.root()));
  auto index = open_archive_index(project_.root());
  EXPECT_EQ(count(*index, "SELECT COUNT(*) FROM archives"), 3);
  EXPECT_EQ(archive_index_command(document_, true).value(),
            fmt::format("2 archive(s) indexed into {}\n", archive_index_path(project_.root()).string()));
  EXPECT_EQ(count(*index, "SELECT COUNT(*) FROM archives"), 2);
}

TEST_F(ArchiveProject, BrokenArchiveStopsThePass) {
  write("0000-broken.md", "no header");
  auto refreshed = refresh_archive_index(project_.root());
  ASSERT_FALSE(refreshed);
  EXPECT_EQ(refreshed.error().message(), "archive missing frontmatter header");
}

TEST_F(ArchiveProject, QueryScoresAndRanks) {
  ArchiveSearchOptions options;
  options.query = "RELEASE\n train";
  auto hits = search(options);
  ASSERT_TRUE(hits) << hits.error().single_line();
  ASSERT_EQ(hits->size(), 1u);
  EXPECT_EQ((*hits)[0].score, 40 + 30 + 15);
  options.query = "release";
  hits = search(options);
  ASSERT_TRUE(hits);
  ASSERT_EQ(hits->size(), 3u);
  EXPECT_EQ((*hits)[0].archive_path, ".tavrin/archives/aaaa1111-20260101-000000.md");
  EXPECT_EQ((*hits)[1].archived_at, "20260103-000000");
  EXPECT_EQ((*hits)[2].archived_at, "20260102-000000");
}

TEST_F(ArchiveProject, IdAndSessionSelectors) {
  ArchiveSearchOptions by_id;
  by_id.backlog_id = "42";
  auto hits = search(by_id);
  ASSERT_TRUE(hits);
  ASSERT_EQ(hits->size(), 2u);
  EXPECT_EQ((*hits)[0].turn_ordinal, 1);  // reading order within one archive
  EXPECT_EQ((*hits)[0].score, 100 + 30 + 15);
  EXPECT_EQ((*hits)[0].ref_hits, std::vector<std::string>{"#42"});
  std::string text = format_archive_search_hits(*hits, false);
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "20260101-000000 score=145 [user #1] .tavrin/archives/aaaa1111-20260101-000000.md refs=#42");
  ArchiveSearchOptions by_session;
  by_session.session = "s2";
  hits = search(by_session);
  ASSERT_TRUE(hits);
  ASSERT_EQ(hits->size(), 2u);
  EXPECT_EQ((*hits)[0].score, 0);
  ArchiveSearchOptions none;
  auto refused = search(none);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "archive-search requires --query, --id, or --session");
}

TEST_F(ArchiveProject, OutputForms) {
  ArchiveSearchOptions options;
  options.session = "s2";
  options.limit = 0;
  auto hits = search(options);
  ASSERT_TRUE(hits);
  EXPECT_EQ(format_archive_search_hits(*hits, false), "No archive hits.\n");
  EXPECT_EQ(format_archive_search_hits(*hits, true), "[]\n");
  options.limit = 1;
  hits = search(options);
  ASSERT_TRUE(hits);
  EXPECT_EQ(format_archive_search_hits(*hits, true),
            "[\n  {\n    \"archive_path\": \".tavrin/archives/bbbb2222-20260102-000000.md\",\n"
            "    \"document_path\": \"docs/other.md\",\n    \"session_id\": \"s2\",\n"
            "    \"archived_at\": \"20260102-000000\",\n    \"speaker\": \"user\",\n    \"turn_ordinal\": 1,\n"
            "    \"score\": 0,\n    \"ref_hits\": [],\n    \"preview\": \"release notes please\"\n  }\n]\n");
}

TEST_F(ArchiveProject, CompactionWritesAndIndexesTheArchive) {
  auto written = update_archive_index_for_compaction(project_.root(), document_, "cafe01",
                                                     "---\narchived_at: 20260104-000000\n---\n## User\nhi\n");
  ASSERT_TRUE(written) << written.error().single_line();
  EXPECT_EQ(written->parent_path(), archives_);
  EXPECT_EQ(written->filename().string().substr(0, 7), "cafe01-");
  auto index = open_archive_index(project_.root());
  EXPECT_EQ(count(*index, "SELECT COUNT(*) FROM archives WHERE document_path = 'docs/session.md' AND "
                          "source_snapshot_hash = 'cafe01'"),
            1);
  ::testing::internal::CaptureStderr();
  auto unindexed = update_archive_index_for_compaction(project_.root(), document_, "", "no header");
  std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(unindexed);
  EXPECT_EQ(unindexed->filename().string().substr(0, 8), "unknown-");
  EXPECT_EQ(err, fmt::format("[compact] warning: archive index update failed for {}: archive missing frontmatter "
                             "header\n",
                             unindexed->string()));
}

TEST(ArchiveRoot, ProjectRootItselfIsNotItsOwnRoot) {
  TempProject project;
  auto found = find_archive_project_root(project.root());
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().message(), fmt::format("failed to find project root for {}", project.root().string()));
  auto missing = find_archive_project_root(project.root() / "missing.md");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), fmt::format("failed to canonicalize {}", (project.root() / "missing.md").string()));
}

}  // namespace
}  // namespace tavrin::sqlite
