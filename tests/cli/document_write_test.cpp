// Rewriting a person's document: every write keeps what is there (other
// writers' items, the link, the mode, the line endings, the frontmatter the
// person wrote) or refuses and leaves the file as it was; reads refuse what
// is not a bounded regular file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "cli_harness.hpp"

namespace tavrin::cli_test {
namespace {

const char* kDocument = "# Work\n\n<!-- agent:backlog -->\n<!-- /agent:backlog -->\n";

mode_t mode_of(const fs::path& p) {
  struct stat info {};
  return ::stat(p.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

std::size_t count_of(const std::string& text, std::string_view needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

class DocumentWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    box.write(".tavrin/.keep", "");
    box.write("c.md", kDocument);
  }
  cli_test::Run add(const std::string& file, const std::string& text) const {
    return box.run({"backlog", file, "--force-disk", "add", text});
  }
  Sandbox box;
};

TEST_F(DocumentWrite, ParallelAddsAllLand) {
  std::vector<cli_test::Run> runs(20);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < runs.size(); ++i)
    threads.emplace_back([&, i] { runs[i] = add("c.md", "item " + std::to_string(i)); });
  for (auto& t : threads) t.join();
  for (const auto& r : runs) EXPECT_EQ(r.status, 0) << r.err;
  const std::string text = box.read("c.md");
  EXPECT_EQ(count_of(text, "- [ ] "), 20u) << text;
  for (std::size_t i = 0; i < runs.size(); ++i)
    EXPECT_NE(text.find("item " + std::to_string(i) + "\n"), std::string::npos) << i;
}

TEST_F(DocumentWrite, ALinkedDocumentIsWrittenThroughAndTheLinkStays) {
  box.write("notes/real.md", kDocument);
  fs::create_symlink("notes/real.md", box.work() / "link.md");
  auto r = add("link.md", "through the link");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(box.work() / "link.md"));
  EXPECT_NE(box.read("notes/real.md").find("through the link"), std::string::npos);
}

TEST_F(DocumentWrite, ResolveGateCountsALinkedFileOnce) {
  EXPECT_EQ(box.run({"backlog", "c.md", "--force-disk", "add-gated", "Ship release"}).status, 0);
  EXPECT_EQ(box.run({"backlog", "c.md", "--force-disk", "set-gate-type", "shiprelease", "release"}).status, 0);
  fs::create_symlink("c.md", box.work() / "alias.md");
  auto r = box.run({"resolve-gate", "release"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("[resolve-gate] resolved 1 total [/release] item(s)"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_symlink(box.work() / "alias.md"));
}

TEST_F(DocumentWrite, APrivateDocumentStaysPrivate) {
  ASSERT_EQ(::chmod((box.work() / "c.md").c_str(), 0600), 0);
  EXPECT_EQ(add("c.md", "secret plan").status, 0);
  EXPECT_EQ(mode_of(box.work() / "c.md"), 0600u);
  EXPECT_NE(box.read("c.md").find("secret plan"), std::string::npos);
}

TEST_F(DocumentWrite, AReadOnlyDocumentIsRefusedAndLeftAlone) {
  ASSERT_EQ(::chmod((box.work() / "c.md").c_str(), 0444), 0);
  auto r = add("c.md", "not allowed");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("refused to write c.md: its permissions (0444) do not let this user write it"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(box.read("c.md"), kDocument);
  EXPECT_EQ(mode_of(box.work() / "c.md"), 0444u);
}

TEST_F(DocumentWrite, AReapOfAReadOnlyDocumentLeavesItsDoneArchiveAlone) {
  box.write("r.md",
            "<!-- agent:backlog -->\n- [x] [#shipped] Shipped\n<!-- /agent:backlog -->\n"
            "<!-- agent:done archive=docs/r.done.md -->\n<!-- /agent:done -->\n");
  ASSERT_EQ(::chmod((box.work() / "r.md").c_str(), 0444), 0);
  auto r = box.run({"backlog", "r.md", "--force-disk", "reap"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("refused to write r.md"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(box.work() / "docs" / "r.done.md"));
}

TEST_F(DocumentWrite, InsertedLinesOfACrlfDocumentEndWithCrlf) {
  box.write("w.md", "# W\r\n\r\n<!-- agent:backlog -->\r\n- [ ] [#old] old item\r\n<!-- /agent:backlog -->\r\n");
  auto r = add("w.md", "new item");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(box.read("w.md"),
            "# W\r\n\r\n<!-- agent:backlog -->\r\n- [ ] [#item] new item\r\n- [ ] [#old] old item\r\n"
            "<!-- /agent:backlog -->\r\n");
}

TEST_F(DocumentWrite, ItemTextThatWouldBreakTheDocumentIsRefused) {
  const std::pair<std::string, std::string> cases[] = {
      {"a <!-- /agent:backlog --> b", "text must not contain a component marker"},
      {"b <!--agent:review", "text must not contain a component marker"},
      {"first\n- [x] second", "text must not contain a line break"},
      {"first\rsecond", "text must not contain a line break"},
  };
  for (const auto& [text, message] : cases) {
    auto r = add("c.md", text);
    EXPECT_EQ(r.status, 1) << text;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
  EXPECT_EQ(box.read("c.md"), kDocument);
}

TEST_F(DocumentWrite, FrontmatterKeysThePersonWroteSurviveModeSetAndConvert) {
  const std::string kept = "title: My plan\n# a note\ntags:\n  - a\n  - b\nowner: \"me\"\n";
  box.write("f.md", "---\ntitle: My plan\n# a note\nsession: s1\ntags:\n  - a\n  - b\nowner: \"me\"\n---\n# Body\n");
  auto set = box.run({"mode", "f.md", "--set", "append"});
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(box.read("f.md"),
            "---\ntavrin_session: s1\ntavrin_format: inline\ntavrin_write: crdt\n" + kept + "---\n# Body\n");
  auto converted = box.run({"convert", "f.md"});
  EXPECT_EQ(converted.status, 0) << converted.err;
  EXPECT_TRUE(box.read("f.md").starts_with("---\ntavrin_session: s1\ntavrin_format: template\ntavrin_write: crdt\n" +
                                           kept + "---\n# Body\n"))
      << box.read("f.md");
}

TEST_F(DocumentWrite, TheFrontmatterOfACrlfDocumentIsRewrittenInPlace) {
  const std::string body = "# Body\r\n\r\n<!-- agent:exchange -->\r\n<!-- /agent:exchange -->\r\n";
  box.write("w.md", "---\r\ntitle: My plan\r\n# a note\r\nmode: append\r\nowner: me\r\n---\r\n" + body);
  auto set = box.run({"mode", "w.md", "--set", "template"});
  EXPECT_EQ(set.status, 0) << set.err;
  const std::string block =
      "---\r\ntavrin_format: template\r\ntavrin_write: crdt\r\ntitle: My plan\r\n# a note\r\nowner: me\r\n---\r\n";
  EXPECT_EQ(box.read("w.md"), block + body);
  EXPECT_EQ(box.run({"mode", "w.md"}).out, "format: template\nwrite: crdt\n");

  auto converted = box.run({"convert", "w.md", "append"});
  EXPECT_EQ(converted.status, 0) << converted.err;
  EXPECT_EQ(box.read("w.md"),
            "---\r\ntavrin_format: inline\r\ntavrin_write: crdt\r\ntitle: My plan\r\n# a note\r\nowner: me\r\n"
            "---\r\n# Body\r\n");
}

TEST_F(DocumentWrite, TwoDocumentsReapingIntoOneArchiveLoseNoItem) {
  constexpr int kReaps = 20;
  auto reap_each = [&](const std::string& name, std::vector<cli_test::Run>& runs) {
    for (int i = 0; i < kReaps; ++i) {
      const std::string id = name + std::to_string(i);
      // Only this thread writes its document, and never while a reap runs on it.
      box.write(name + ".md", "<!-- agent:backlog -->\n- [x] [#" + id + "] item " + id +
                                  "\n<!-- /agent:backlog -->\n<!-- agent:done archive=docs/shared.done.md -->\n"
                                  "<!-- /agent:done -->\n");
      runs.push_back(box.run({"backlog", name + ".md", "--force-disk", "reap"}));
    }
  };
  std::vector<cli_test::Run> first, second;
  std::thread a([&] { reap_each("alpha", first); });
  std::thread b([&] { reap_each("beta", second); });
  a.join();
  b.join();
  for (const auto* runs : {&first, &second})
    for (const auto& r : *runs) EXPECT_EQ(r.status, 0) << r.err;
  const std::string archive = box.read("docs/shared.done.md");
  for (const std::string name : {"alpha", "beta"})
    for (int i = 0; i < kReaps; ++i)
      EXPECT_NE(archive.find("[#" + name + std::to_string(i) + "] item"), std::string::npos) << name << i << "\n"
                                                                                              << archive;
}

TEST_F(DocumentWrite, ReadsRefuseDevicesFifosAndHugeFiles) {
  ASSERT_EQ(::mkfifo((box.work() / "pipe.md").c_str(), 0600), 0);
  box.write("huge.md", "");
  ASSERT_EQ(::truncate((box.work() / "huge.md").c_str(), (off_t{256} << 20) + 1), 0);  // sparse
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/zero", "not a regular file"},
      {"pipe.md", "not a regular file"},
      {"huge.md", "larger than the limit of 268435456 bytes"},
  };
  for (const auto& [file, reason] : cases) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"outline", file}, std::vector<std::string>{"backlog", file, "--force-disk", "list"}}) {
      auto r = box.run(args);
      EXPECT_EQ(r.status, 1) << args[0] << " " << file;
      EXPECT_NE(r.err.find("failed to read " + file), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
    }
  }
}

}  // namespace
}  // namespace tavrin::cli_test
