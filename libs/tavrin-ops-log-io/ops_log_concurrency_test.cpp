#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "tavrin-ops-log-io/ops_log.hpp"

namespace fs = std::filesystem;

namespace tavrin::ops_log {
namespace {

std::optional<std::string> fixed_session(std::string_view) { return "s-1"; }

// Many threads appending for several documents of one project: every line
// arrives whole, once, and the shared caches stay consistent.
TEST(OpsLogConcurrency, ParallelAppendsNeverTearOrLoseLines) {
  std::string pattern = (fs::temp_directory_path() / "tavrin-opslog-mt-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  fs::path dir = pattern;
  fs::create_directories(dir / ".tavrin");
  std::vector<fs::path> docs;
  for (int i = 0; i < 4; ++i) {
    docs.push_back(dir / ("doc" + std::to_string(i) + ".md"));
    std::ofstream(docs.back()) << "x\n";
  }
  install_ops_log_session_reader(&fixed_session);

  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      OpsLogTurnScopeGuard scope;
      for (int n = 0; n < kLines; ++n) {
        append_ops_log_line(docs[static_cast<std::size_t>(n % 4)], "event t=" + std::to_string(t) + " n=" + std::to_string(n));
      }
    });
  }
  for (auto& thread : threads) thread.join();

  std::ifstream in(dir / ".tavrin/logs/ops.log");
  std::set<std::string> seen;
  std::string line;
  while (std::getline(in, line)) {
    auto start = line.find("] event ");
    ASSERT_NE(start, std::string::npos) << line;
    ASSERT_NE(line.find(" session=s-1", start), std::string::npos) << line;
    EXPECT_TRUE(seen.insert(line.substr(start, line.find(" doc=") - start)).second) << line;
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tavrin::ops_log
