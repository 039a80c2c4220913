#include "tavrin-element-backlog-io/backlog_effects.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <stdlib.h>

#include <fstream>
#include <map>

#include "tavrin-hash/digest.hpp"

namespace tavrin::backlog {
namespace {
namespace fs = std::filesystem;

// An in-memory table that records what reaches it.
struct FakeDocuments {
  std::map<fs::path, std::string> texts;
  std::vector<std::string> writes;  // "<path>|<before>|<after>"
  int reads = 0;
  BacklogCommandEffects table() {
    return {[this](const fs::path& p, std::string_view) -> Result<std::string> {
              ++reads;
              return texts[p];
            },
            [this](const fs::path& p, std::string_view) -> Result<std::string> {
              ++reads;
              return texts[p];
            },
            [this](const fs::path& p, std::string_view before, std::string_view after, std::string_view) -> Status {
              writes.push_back(p.string() + "|" + std::string(before) + "|" + std::string(after));
              texts[p] = std::string(after);
              return {};
            },
            [](const fs::path&, std::string_view) {}};
  }
};

TEST(BacklogEffects, RefusesWithoutAnInstalledTable) {
  auto read = backlog_effects_read("/x/doc.md", "label");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message(), "label: failed to resolve current document");
  EXPECT_EQ(read.error().causes().front(), "backlog command read effects are not installed for /x/doc.md");
  EXPECT_EQ(backlog_effects_write("/x/doc.md", "a", "b").error().message(),
            "backlog command write effects are not installed for /x/doc.md");
}

TEST(BacklogEffects, TransactionBuffersAndPublishesOnce) {
  // A plain file where the archive's folder should be makes publication fail.
  std::string pattern = (fs::temp_directory_path() / "tavrin-effects-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  { std::ofstream(dir / "blocker") << "x"; }
  const fs::path archive = dir / "blocker" / "a.done.md";
  FakeDocuments docs;
  docs.texts["/p/doc.md"] = "v0";
  docs.texts["/p/other.md"] = "o0";
  const auto table = docs.table();
  const Status status = with_backlog_command_effects(table, false, [&]() -> Status {
    return run_tracked_work_transaction("/p/doc.md", [&]() -> Status {
      EXPECT_EQ(*backlog_effects_read("/p/doc.md", "l"), "v0");
      TAVRIN_TRY(backlog_effects_write("/p/doc.md", "v0", "v1"));
      EXPECT_EQ(*backlog_effects_read("/p/doc.md", "l"), "v1");
      TAVRIN_TRY(backlog_effects_write("/p/doc.md", "v1", "v2"));
      TAVRIN_TRY(backlog_effects_write("/p/other.md", "o0", "o1"));
      EXPECT_EQ(backlog_effects_write("/p/doc.md", "stale", "v3").error().message(),
                "tracked-work transaction lost its document cursor for /p/doc.md");
      EXPECT_EQ(run_tracked_work_transaction("/p/doc.md", [] { return Status{}; }).error().message(),
                "nested tracked-work transactions are not supported");
      EXPECT_TRUE(defer_archive_write(archive, "x"));
      EXPECT_EQ(deferred_archive_text(archive), "x");
      return {};
    });
  });
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().message(), "failed to create deferred archive directory " + (dir / "blocker").string());
  EXPECT_TRUE(docs.writes.empty());
  EXPECT_FALSE(deferred_archive_text(archive));
  fs::remove_all(dir);

  const Status second = with_backlog_command_effects(table, false, [&]() -> Status {
    return run_tracked_work_transaction("/p/doc.md", [&]() -> Status {
      TAVRIN_TRY(backlog_effects_write("/p/doc.md", "v0", "v1"));
      TAVRIN_TRY(backlog_effects_write("/p/doc.md", "v1", "v2"));
      TAVRIN_TRY(backlog_effects_write("/p/other.md", "o0", "o1"));
      return {};
    });
  });
  ASSERT_TRUE(second);
  EXPECT_EQ(docs.writes, (std::vector<std::string>{"/p/other.md|o0|o1", "/p/doc.md|v0|v2"}));
}

TEST(BacklogEffects, FailedBodyWritesNothing) {
  FakeDocuments docs;
  const auto table = docs.table();
  const Status status = with_backlog_command_effects(table, false, [&]() -> Status {
    return run_tracked_work_transaction("/p/doc.md", [&]() -> Status {
      TAVRIN_TRY(backlog_effects_write("/p/doc.md", "a", "b"));
      return fail("body failed");
    });
  });
  EXPECT_EQ(status.error().message(), "body failed");
  EXPECT_TRUE(docs.writes.empty());
}

TEST(BacklogEffects, RelativeAndAbsolutePathsShareAnEntry) {
  FakeDocuments docs;
  const auto table = docs.table();
  const fs::path absolute = fs::current_path() / "doc.md";
  docs.texts["doc.md"] = "t0";
  ASSERT_TRUE(with_backlog_command_effects(table, false, [&]() -> Status {
    return run_tracked_work_transaction("doc.md", [&]() -> Status {
      EXPECT_EQ(*backlog_effects_read("doc.md", "l"), "t0");
      EXPECT_EQ(*backlog_effects_read(absolute, "l"), "t0");
      return {};
    });
  }));
  EXPECT_EQ(docs.reads, 1);
  EXPECT_TRUE(docs.writes.empty());
}

class DoneArchiveLock : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrin-archive-lock-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = fs::canonical(pattern);
    fs::create_directories(dir_ / ".tavrin");
    std::ofstream(dir_ / "doc.md") << "doc\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Whether another open file description could take the file's lock now.
  bool lock_is_free(const fs::path& file) const {
    const fs::path lock_file =
        dir_ / ".tavrin" / "locks" / (hash::sha256_hex(document::lock_key_path(file).value().string()) + ".lock");
    int fd = ::open(lock_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
  }
  fs::path dir_;
};

TEST_F(DoneArchiveLock, OutsideATransactionTheCallerHoldsIt) {
  const fs::path archive = dir_ / "docs" / "a.done.md";
  {
    auto lock = lock_done_archive(dir_ / "doc.md", archive);
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock->held());
    EXPECT_FALSE(lock_is_free(archive));
  }
  EXPECT_TRUE(lock_is_free(archive));
}

TEST_F(DoneArchiveLock, ATransactionHoldsOneArchiveUntilItEnds) {
  const fs::path a = dir_ / "docs" / "a.done.md";
  const fs::path b = dir_ / "docs" / "b.done.md";
  const Status status = run_tracked_work_transaction(dir_ / "doc.md", [&]() -> Status {
    for (int twice = 0; twice < 2; ++twice) {
      auto lock = lock_done_archive(dir_ / "doc.md", a);
      EXPECT_TRUE(lock && !lock->held());
    }
    EXPECT_FALSE(lock_is_free(a));
    auto second = lock_done_archive(dir_ / "doc.md", b);
    if (second) return fail("a second archive was locked");
    EXPECT_EQ(second.error().message(), "a tracked-work change touches one done archive; it holds " + a.string() +
                                            " and was asked for " + b.string());
    EXPECT_TRUE(lock_is_free(b));
    return {};
  });
  EXPECT_TRUE(status);
  EXPECT_TRUE(lock_is_free(a));
}

TEST_F(DoneArchiveLock, ADocumentThatIsItsOwnArchiveIsRefusedWithoutWaitingForItself) {
  std::ofstream(dir_ / "self.done.md") << "self\n";
  auto held = document::lock_document(dir_ / "self.done.md");
  ASSERT_TRUE(held);
  auto lock = lock_done_archive(dir_ / "self.done.md", dir_ / "self.done.md");
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.error().message(), "done archive " + (dir_ / "self.done.md").string() + " is the document itself");
}

}  // namespace
}  // namespace tavrin::backlog
