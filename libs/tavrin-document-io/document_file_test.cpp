#include "tavrin-document-io/document_file.hpp"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <fstream>

#include "tavrin-base/file_io.hpp"
#include "tavrin-document-io/document_lock.hpp"
#include "tavrin-document-io/document_paths.hpp"

namespace fs = std::filesystem;

namespace tavrin::document {
namespace {

class DocumentFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrin-docfile-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = fs::canonical(pattern);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path write(const fs::path& relative, std::string_view text, mode_t mode = 0644) {
    fs::path p = dir_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    ::chmod(p.c_str(), mode);
    return p;
  }
  static mode_t mode_of(const fs::path& p) {
    struct stat info {};
    return ::stat(p.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }
  // Whether another open file description could take the lock now.
  static bool lock_is_free(const fs::path& lock_file) {
    int fd = ::open(lock_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
  }

  fs::path dir_;
};

TEST_F(DocumentFileTest, WritesThroughAChainOfLinksAndKeepsTheLinks) {
  const fs::path real = write("notes/real.md", "old\n");
  fs::create_symlink("notes/real.md", dir_ / "hop.md");
  fs::create_symlink(dir_ / "hop.md", dir_ / "doc.md");
  ASSERT_TRUE(write_document_file(dir_ / "doc.md", "old\n", "new\n"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "doc.md"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "hop.md"));
  EXPECT_EQ(read_file(real).value(), "new\n");
  EXPECT_EQ(document_write_target(dir_ / "doc.md").value(), dir_ / "notes/real.md");
}

TEST_F(DocumentFileTest, KeepsThePermissionBitsOfTheOldFile) {
  const fs::path doc = write("doc.md", "old\n", 0600);
  ASSERT_TRUE(write_document_file(doc, "old\n", "new\n"));
  EXPECT_EQ(mode_of(doc), 0600u);
  EXPECT_EQ(read_file(doc).value(), "new\n");
}

TEST_F(DocumentFileTest, RefusesAReadOnlyDocumentAndLeavesIt) {
  const fs::path doc = write("doc.md", "old\n", 0444);
  auto written = write_document_file(doc, "old\n", "new\n");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message(),
            "refused to write " + doc.string() + ": its permissions (0444) do not let this user write it");
  EXPECT_EQ(read_file(doc).value(), "old\n");
  EXPECT_EQ(mode_of(doc), 0444u);
}

TEST_F(DocumentFileTest, InsertedLinesOfACrlfDocumentEndWithCrlf) {
  const fs::path doc = write("doc.md", "a\r\nb\r\n");
  ASSERT_TRUE(write_document_file(doc, "a\r\nb\r\n", "a\r\nnew\nb\r\n"));
  EXPECT_EQ(read_file(doc).value(), "a\r\nnew\r\nb\r\n");
}

TEST(ModeLetsWrite, TheProcessClassBitsDecideAndTheSuperuserNeedsSomeWriteBit) {
  struct Case {
    mode_t mode;
    uid_t owner;
    uid_t euid;
    bool in_group;
    bool writable;
  } cases[] = {
      {0644, 1000, 1000, false, true},   // owner with the owner bit
      {0444, 1000, 1000, false, false},  // owner without it
      {0464, 1000, 1001, true, true},    // group member with the group bit
      {0644, 1000, 1001, true, false},   // group member without it
      {0646, 1000, 1001, false, true},   // anyone else with the other bit
      {0664, 1000, 1001, false, false},  // anyone else without it
      {0600, 1000, 0, false, true},      // the superuser, the owner may write
      {0444, 0, 0, false, false},        // the superuser, nobody may write
      {0400, 1000, 0, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mode_lets_write(c.mode, c.owner, c.euid, c.in_group), c.writable)
        << std::oct << c.mode << " owner " << std::dec << c.owner << " euid " << c.euid;
}

TEST_F(DocumentFileTest, ReadRefusesAFileAboveTheDocumentLimitBeforeReadingIt) {
  const fs::path doc = write("big.md", "");
  ASSERT_EQ(::truncate(doc.c_str(), static_cast<off_t>(kMaxDocumentBytes + 1)), 0);  // sparse: no disk used
  auto read = read_document_file(doc);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().single_line(),
            "failed to read " + doc.string() + ": larger than the limit of 268435456 bytes");
  EXPECT_EQ(read_optional_document_file(dir_ / "missing.md").value(), std::nullopt);
}

TEST_F(DocumentFileTest, TheLockIsHeldUntilReleasedAndSharedByALinkAndItsTarget) {
  fs::create_directories(dir_ / ".tavrin");
  const fs::path doc = write("doc.md", "x\n");
  fs::create_symlink("doc.md", dir_ / "link.md");
  const fs::path lock_file = dir_ / ".tavrin" / "locks" / (document_hash_for_path(doc).value() + ".lock");
  {
    auto lock = lock_document(dir_ / "link.md");
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock->held());
    EXPECT_FALSE(lock_is_free(lock_file));
  }
  EXPECT_TRUE(lock_is_free(lock_file));
}

TEST_F(DocumentFileTest, AFileNotYetCreatedIsLockedUnderTheKeyItWillHave) {
  fs::create_directories(dir_ / ".tavrin");
  const fs::path archive = dir_ / "docs" / "a.done.md";  // neither the folder nor the file exists
  fs::create_symlink("docs/a.done.md", dir_ / "link.done.md");
  EXPECT_EQ(lock_key_path(dir_ / "link.done.md").value(), archive);
  {
    auto lock = lock_possibly_new_document(dir_ / "link.done.md");
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock->held());
    write("docs/a.done.md", "x\n");
    EXPECT_FALSE(lock_is_free(dir_ / ".tavrin" / "locks" / (document_hash_for_path(archive).value() + ".lock")));
  }
  EXPECT_TRUE(lock_is_free(dir_ / ".tavrin" / "locks" / (document_hash_for_path(archive).value() + ".lock")));
}

TEST_F(DocumentFileTest, ADocumentOutsideAProjectLocksItsFolderAndCreatesNothing) {
  const fs::path doc = write("loose/doc.md", "x\n");
  {
    auto lock = lock_document(doc);
    ASSERT_TRUE(lock);
    EXPECT_FALSE(lock_is_free(dir_ / "loose"));
  }
  EXPECT_FALSE(fs::exists(dir_ / "loose" / ".tavrin"));
  auto missing = lock_document(dir_ / "loose" / "missing.md");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->held());
}

}  // namespace
}  // namespace tavrin::document
