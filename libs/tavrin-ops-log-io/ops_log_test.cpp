#include "tavrin-ops-log-io/ops_log.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace tavrin::ops_log {
namespace {

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A session reader that takes the value of a "tavrin_session: " line.
std::optional<std::string> session_from_text(std::string_view text) {
  constexpr std::string_view kKey = "tavrin_session: ";
  auto at = text.find(kKey);
  if (at == std::string_view::npos) return std::nullopt;
  auto value = text.substr(at + kKey.size());
  return std::string(value.substr(0, value.find('\n')));
}

int g_turn_calls = 0;
std::string g_turn = "cycle-1";
std::optional<std::string> counting_turn(const fs::path&) {
  ++g_turn_calls;
  return g_turn;
}

class OpsLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrin-opslog-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = fs::canonical(pattern);
    fs::create_directories(dir_ / "p/.tavrin");
    install_ops_log_session_reader(&session_from_text);
    install_ops_log_turn_resolver(nullptr);
    g_turn_calls = 0;
    g_turn = "cycle-1";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path doc(const std::string& relative, const std::string& text = "body\n") {
    fs::path p = dir_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p;
  }
  std::string log() { return read_all(dir_ / "p/.tavrin/logs/ops.log"); }
  fs::path dir_;
};

TEST_F(OpsLogTest, WritesTimeStampedLineWithKnownFields) {
  fs::path d = doc("p/notes/plan.md", "---\ntavrin_session: s-1\n---\n");
  append_ops_log_line(d, "queue_consume_drained_noop file=" + d.string());
  install_ops_log_turn_resolver(&counting_turn);
  append_ops_log_line(d, "[repair] two\nlines");
  std::string text = log();
  // "[YYYY-MM-DDTHH:MM:SSZ] " in front of the message.
  ASSERT_GT(text.size(), 23u);
  EXPECT_TRUE(text.starts_with("[")) << text;
  for (std::size_t i : {1, 2, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16, 18, 19}) EXPECT_TRUE(std::isdigit(text[i])) << text;
  EXPECT_EQ(text.substr(5, 1) + text.substr(8, 1) + text.substr(11, 1) + text.substr(14, 1) + text.substr(17, 1) +
                text.substr(20, 3),
            "--T::Z] ");
  EXPECT_EQ(text.substr(23, text.find('\n') - 23),
            "queue_consume_drained_noop file=" + d.string() + " doc=plan session=s-1");
  EXPECT_NE(text.find("] [repair] two\nlines doc=plan session=s-1 turn=cycle-1\n"), std::string::npos) << text;
}

TEST_F(OpsLogTest, NothingIsWrittenForMissingDocumentsOrOutsideProjects) {
  append_ops_log_line(dir_ / "p/missing.md", "x");
  EXPECT_FALSE(fs::exists(dir_ / "p/.tavrin/logs"));
  append_ops_log_line(doc("loose/a.md"), "x");
  EXPECT_FALSE(fs::exists(dir_ / "loose/.tavrin"));
}

TEST_F(OpsLogTest, SessionIdIsCachedOnlyOnceFound) {
  fs::path d = doc("p/a.md", "no frontmatter\n");
  append_ops_log_line(d, "one");
  std::ofstream(d) << "tavrin_session: later\n";
  append_ops_log_line(d, "two");  // read again: nothing was cached
  std::ofstream(d) << "tavrin_session: changed\n";
  append_ops_log_line(d, "three");  // cached from the previous line
  std::string text = log();
  EXPECT_NE(text.find("] one doc=a\n"), std::string::npos) << text;
  EXPECT_NE(text.find("] two doc=a session=later\n"), std::string::npos) << text;
  EXPECT_NE(text.find("] three doc=a session=later\n"), std::string::npos) << text;
}

TEST_F(OpsLogTest, SessionIdComesFromTheTextTheCallerHolds) {
  // The file is not read again: the line names the session of the text
  // handed in, even where the file on disk says otherwise or is gone.
  fs::path d = doc("p/a.md", "tavrin_session: on-disk\n");
  append_ops_log_line(d, "one", "tavrin_session: in-hand\n");
  append_ops_log_line(d, "two", "no frontmatter\n");
  std::string text = log();
  EXPECT_NE(text.find("] one doc=a session=in-hand\n"), std::string::npos) << text;
  EXPECT_NE(text.find("] two doc=a\n"), std::string::npos) << text;
}

TEST_F(OpsLogTest, FieldsThatCouldForgeLinesAreDropped) {
  fs::path d = doc("p/a.md", "tavrin_session: x turn=evil\n");
  append_ops_log_line(d, "m");
  EXPECT_NE(log().find("] m doc=a\n"), std::string::npos) << log();
}

TEST_F(OpsLogTest, TurnScopeResolvesEachDocumentOncePerScope) {
  install_ops_log_turn_resolver(&counting_turn);
  fs::path d = doc("p/a.md");
  {
    OpsLogTurnScopeGuard outer;
    append_ops_log_line(d, "one");
    g_turn = "cycle-2";
    {
      OpsLogTurnScopeGuard inner;
      append_ops_log_line(d, "two");
    }
    append_ops_log_line(d, "three");  // still inside the outer scope
  }
  append_ops_log_line(d, "four");
  EXPECT_EQ(g_turn_calls, 2);
  std::string text = log();
  EXPECT_NE(text.find("] three doc=a turn=cycle-1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("] four doc=a turn=cycle-2\n"), std::string::npos) << text;
}

TEST_F(OpsLogTest, RootOfARelativePathIsRememberedAcrossFolderChanges) {
  fs::path d = doc("p/a.md");
  fs::path old = fs::current_path();
  fs::current_path(dir_ / "p");
  append_ops_log_line("a.md", "first");
  fs::current_path(dir_);
  append_ops_log_line("a.md", "second");
  fs::current_path(old);
  std::string text = log();
  EXPECT_NE(text.find("] second doc=a\n"), std::string::npos) << text;
}

TEST_F(OpsLogTest, RotatesAtSixtyFourMebibytes) {
  fs::path logs = dir_ / "p/.tavrin/logs";
  fs::create_directories(logs);
  fs::path log_path = logs / "ops.log";
  std::ofstream(log_path).close();
  fs::resize_file(log_path, kLogRotationBytes - 1);
  rotate_log_if_large(log_path);
  EXPECT_FALSE(fs::exists(logs / "ops.log.1"));

  std::ofstream(logs / "ops.log.1") << "old generation";
  fs::resize_file(log_path, kLogRotationBytes);
  append_ops_log_line(doc("p/a.md"), "after");
  EXPECT_EQ(fs::file_size(logs / "ops.log.1"), kLogRotationBytes);
  std::string fresh = log();
  EXPECT_TRUE(fresh.ends_with("] after doc=a\n")) << fresh;
  EXPECT_EQ(std::count(fresh.begin(), fresh.end(), '\n'), 1);
}

TEST_F(OpsLogTest, ReadOpsLogText) {
  fs::path d = doc("p/a.md");
  EXPECT_EQ(read_ops_log_text(d).value(), std::nullopt);
  EXPECT_EQ(read_ops_log_text(dir_ / "p/missing.md").value(), std::nullopt);
  append_ops_log_line(d, "hello");
  auto text = read_ops_log_text(d);
  ASSERT_TRUE(text && *text);
  EXPECT_EQ((*text)->canonical_path, d);
  EXPECT_TRUE((*text)->text.ends_with("] hello doc=a\n"));
  std::ofstream(dir_ / "p/.tavrin/logs/ops.log", std::ios::app) << "\xff\xfe";
  EXPECT_FALSE(read_ops_log_text(d));
}

TEST(OpsLogPieces, TimeStampsAndStems) {
  EXPECT_EQ(utc_timestamp(0), "1970-01-01T00:00:00Z");
  EXPECT_EQ(utc_timestamp(-5), "1970-01-01T00:00:00Z");
  EXPECT_EQ(utc_timestamp(1700000000), "2023-11-14T22:13:20Z");
  struct Case {
    const char* path;
    std::optional<std::string> stem;
  };
  const Case cases[] = {{"notes/plan.md", "plan"},          {"notes/archive.tar.gz", "archive.tar"},
                        {"notes/.hidden", ".hidden"},        {"README", "README"},
                        {"bad\xff.md", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(ops_log_stem(c.path), c.stem) << c.path;
}

}  // namespace
}  // namespace tavrin::ops_log
