// One smoke test per compiled third-party library: each links and answers.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <tree_sitter/api.h>

#include <cstring>
#include <string>

extern "C" {
#include "blake3.h"
const TSLanguage* tree_sitter_markdown(void);
const TSLanguage* tree_sitter_markdown_inline(void);
}

TEST(Dependencies, SqliteHasFts5RtreeAndJson) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  const char* sql =
      "CREATE VIRTUAL TABLE t USING fts5(body);"
      "CREATE VIRTUAL TABLE r USING rtree(id, x0, x1);"
      "INSERT INTO t VALUES ('tavrin smoke');";
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT json_extract('{\"a\":3}', '$.a'), (SELECT count(*) FROM t WHERE t MATCH 'smoke')",
                               -1, &stmt, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 3);
  EXPECT_EQ(sqlite3_column_int(stmt, 1), 1);
  sqlite3_finalize(stmt);
  EXPECT_GE(sqlite3_libversion_number(), 3053000);
  sqlite3_close(db);
}

TEST(Dependencies, TreeSitterParsesMarkdown) {
  TSParser* parser = ts_parser_new();
  ASSERT_TRUE(ts_parser_set_language(parser, tree_sitter_markdown()));
  std::string text = "# Title\n\n- item\n";
  TSTree* tree = ts_parser_parse_string(parser, nullptr, text.data(), static_cast<uint32_t>(text.size()));
  ASSERT_NE(tree, nullptr);
  TSNode root = ts_tree_root_node(tree);
  EXPECT_STREQ(ts_node_type(root), "document");
  EXPECT_FALSE(ts_node_has_error(root));
  ts_tree_delete(tree);
  EXPECT_TRUE(ts_parser_set_language(parser, tree_sitter_markdown_inline()));
  ts_parser_delete(parser);
}

TEST(Dependencies, Blake3KnownVector) {
  blake3_hasher hasher;
  blake3_hasher_init(&hasher);
  uint8_t out[BLAKE3_OUT_LEN];
  blake3_hasher_finalize(&hasher, out, sizeof out);
  char hex[2 * BLAKE3_OUT_LEN + 1];
  for (size_t i = 0; i < sizeof out; ++i) std::snprintf(hex + 2 * i, 3, "%02x", out[i]);
  EXPECT_STREQ(hex, "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262");
}
