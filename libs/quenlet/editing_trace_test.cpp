#include "quenlet/editing_trace.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace quenlet {
namespace {

std::string bench_data(const std::string& name) {
  for (const char* up : {"/../shared/bench-data/", "/../../shared/bench-data/"}) {
    std::string path = std::string(TAVRIN_SOURCE_DIR) + up + name;
    if (std::filesystem::exists(path)) return path;
  }
  return {};
}

// Two people typing into one document at once: every replica, having
// exchanged operations at each join, ends with the recorded final text.
TEST(EditingTrace, ConcurrentTraceConverges) {
  std::string path = bench_data("clownschool.json.gz");
  if (path.empty()) GTEST_SKIP() << "clownschool.json.gz is not present";
  auto trace = trace::load(path);
  ASSERT_TRUE(trace) << trace.error().single_line();
  auto replicas = trace::replay_concurrent(*trace);
  ASSERT_FALSE(replicas.empty());
  for (const auto& replica : replicas) EXPECT_TRUE(text_crdt_to_string(replica) == trace->end_content);
}

}  // namespace
}  // namespace quenlet
