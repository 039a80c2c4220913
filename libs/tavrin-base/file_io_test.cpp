#include "tavrin-base/file_io.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace tavrin {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/tavrin-base-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

TEST(AtomicWrite, ReplacesContentAndLeavesNoTemporaryFiles) {
  TempDir dir;
  fs::path target = dir.path / "state.json";
  ASSERT_TRUE(write_state_file_atomically(target, "first"));
  ASSERT_TRUE(write_state_file_atomically(target, "second"));
  EXPECT_EQ(read_file(target).value(), "second");
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path)) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(AtomicWrite, ConcurrentWritersNeverTearTheFile) {
  TempDir dir;
  fs::path target = dir.path / "shared";
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t)
    writers.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) ASSERT_TRUE(write_state_file_atomically(target, std::string(4096, char('a' + t))));
    });
  for (auto& w : writers) w.join();
  std::string text = read_file(target).value();
  ASSERT_EQ(text.size(), 4096u);
  EXPECT_EQ(text.find_first_not_of(text[0]), std::string::npos);
}

TEST(AtomicWrite, FailedRenameLeavesTargetAndCleansUp) {
  TempDir dir;
  fs::path target = dir.path / "is-a-dir";
  fs::create_directories(target / "child");
  auto result = write_state_file_atomically(target, "x");
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().message().find("failed to rename "), std::string::npos);
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path)) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(AtomicWrite, TemporaryNameForm) {
  std::string pid = std::to_string(::getpid());
  EXPECT_EQ(atomic_write_temp_name("/a/b/doc.md", 7), ".doc.md.tmp-" + pid + "-7");
  EXPECT_EQ(atomic_write_temp_name("/", 0), ".tavrin-state.tmp-" + pid + "-0");
}

TEST(ReadFile, MissingFileIsNoneButOtherErrorsFail) {
  TempDir dir;
  EXPECT_EQ(read_file_if_exists(dir.path / "missing").value(), std::nullopt);
  EXPECT_FALSE(read_file_if_exists(dir.path));  // a folder cannot be read as a file
}

TEST(ReadFile, BoundedReadRefusesWhatIsNotARegularFileBeforeReadingIt) {
  TempDir dir;
  const fs::path fifo = dir.path / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const ReadLimits limits{.regular_file_only = true, .max_bytes = 1024};
  for (const fs::path& path : {fifo, dir.path, fs::path("/dev/zero")}) {
    auto read = read_file(path, limits);  // a FIFO with no writer must not hang
    ASSERT_FALSE(read) << path;
    EXPECT_EQ(read.error().single_line(), "failed to read " + path.string() + ": not a regular file");
  }
}

TEST(ReadFile, BoundedReadRefusesAFileAboveTheLimit) {
  TempDir dir;
  const fs::path file = dir.path / "doc.md";
  ASSERT_TRUE(write_state_file_atomically(file, std::string(11, 'x')));
  const ReadLimits limits{.regular_file_only = true, .max_bytes = 10};
  auto read = read_file(file, limits);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().single_line(), "failed to read " + file.string() + ": larger than the limit of 10 bytes");
  EXPECT_EQ(read_file(file, ReadLimits{.regular_file_only = true, .max_bytes = 11}).value(), std::string(11, 'x'));
}

TEST(AtomicWrite, GivesTheNewFileTheRequestedModeWhateverTheUmask) {
  TempDir dir;
  const fs::path target = dir.path / "private.md";
  const mode_t old_umask = ::umask(0);
  ASSERT_TRUE(write_file_atomically(target, "secret", AtomicWriteOptions{.mode = 0600, .sync_folder = true}));
  ::umask(old_umask);
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(read_file(target).value(), "secret");
}

}  // namespace
}  // namespace tavrin
