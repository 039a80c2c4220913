#include "dispatch/output.hpp"

#include <gtest/gtest.h>

namespace tavrin::commands::rows {
namespace {

TEST(Output, RecordsArePrettyInFieldOrder) {
  nlohmann::ordered_json record;
  record["zeta"] = 1;
  record["alpha"] = nlohmann::ordered_json::array();
  record["mid"] = nlohmann::ordered_json::object();
  record["list"] = {"a"};
  testing::internal::CaptureStdout();
  ASSERT_TRUE(print_json(record).has_value());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "{\n  \"zeta\": 1,\n  \"alpha\": [],\n  \"mid\": {},\n  \"list\": [\n    \"a\"\n  ]\n}\n");
}

TEST(Output, BuiltObjectsAreCompactWithSortedKeys) {
  nlohmann::json object;
  object["scope"] = "project";
  object["forced"] = false;
  object["Recycled"] = true;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(print_compact_json(object).has_value());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "{\"Recycled\":true,\"forced\":false,\"scope\":\"project\"}\n");
}

TEST(Output, InvalidTextPrintsNothing) {
  nlohmann::ordered_json record;
  record["path"] = std::string("a\xFF");
  testing::internal::CaptureStdout();
  auto printed = print_json(record);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(printed.has_value());
}

}  // namespace
}  // namespace tavrin::commands::rows
