#pragma once
// Helpers shared by this library's tests: a throw-away project folder and
// raw SQL access for arranging fixtures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "tavrin-sqlite/connection.hpp"
#include "tavrin-sqlite/state_db.hpp"

namespace tavrin::sqlite::testing {

class TempProject {
 public:
  TempProject() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-sqlite-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) std::abort();
    root_ = std::filesystem::canonical(made);
    std::filesystem::create_directories(root_ / ".tavrin");
    reset_state_db_process_state_for_tests();
  }
  ~TempProject() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempProject(const TempProject&) = delete;
  TempProject& operator=(const TempProject&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path db() const { return state_db_path(root_); }

 private:
  std::filesystem::path root_;
};

// Runs fixed SQL on a connection, failing the test on error.
inline void exec(Connection& connection, const std::string& sql) {
  auto done = connection.execute_batch(sql);
  ASSERT_TRUE(done) << done.error().single_line() << "\n" << sql;
}

inline std::int64_t count(Connection& connection, const std::string& sql) {
  auto value = query_single_int64(connection, sql);
  EXPECT_TRUE(value) << (value ? "" : value.error().single_line());
  return value ? *value : -1;
}

inline std::string full_text(const Error& error) { return error.single_line(); }

}  // namespace tavrin::sqlite::testing
