#include "tavrin-document-io/snapshot_ledger_io.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <vector>

#include "tavrin-base/file_io.hpp"
#include "tavrin-document-io/document_paths.hpp"
#include "tavrin-document-services/document_services.hpp"
#include "tavrin-hash/digest.hpp"

namespace fs = std::filesystem;

namespace tavrin::document {
namespace {

// An in-memory event log that folds the four ledger facts as the state
// projection does, stores an event id once, and redacts "SECRET".
class MemoryLedger : public SnapshotLedgerBackend {
 public:
  Result<std::optional<LedgerState>> load_ledger_state(const fs::path&, std::string_view hash) override {
    if (fail_load) return fail("fold failed");
    if (!has_database) return std::optional<LedgerState>();
    LedgerState state;
    for (const auto& [id, fact] : events) {
      if (fact.document_hash != hash) continue;
      LedgerRecord record{fact.content_hash.value_or(""), fact.content.value_or(""), fact.generation};
      switch (fact.kind) {
        case LedgerFactKind::DocumentBaselineCheckpointed: state.baseline = record; state.baseline_generation = fact.generation; break;
        case LedgerFactKind::DocumentBaselineCleared: state.baseline.reset(); state.baseline_generation = fact.generation; break;
        case LedgerFactKind::UndoCheckpointed: state.undo = record; state.undo_generation = fact.generation; break;
        case LedgerFactKind::UndoCheckpointCleared: state.undo.reset(); state.undo_generation = fact.generation; break;
      }
    }
    return std::optional<LedgerState>(state);
  }
  Status append_ledger_fact(const fs::path&, const LedgerFact& fact, std::string_view id) override {
    has_database = true;
    for (const auto& e : events)
      if (e.first == id) return {};
    events.emplace_back(std::string(id), fact);
    return {};
  }
  std::string redact_secrets(std::string_view text) override {
    std::string out(text);
    for (auto at = out.find("SECRET"); at != std::string::npos; at = out.find("SECRET")) out.replace(at, 6, "[REDACTED_TEST]");
    return out;
  }
  void append_ops_log_line(const fs::path&, std::string_view line) override { ops.emplace_back(line); }

  bool has_database = false;
  bool fail_load = false;
  std::vector<std::pair<std::string, LedgerFact>> events;
  std::vector<std::string> ops;
};

class FakeGit : public GitHeadReader {
 public:
  bool is_inside_work_tree(const fs::path&) override { return inside; }
  Result<std::optional<std::string>> show_file_at_head(const fs::path&) override {
    if (show_fails) return fail("git show failed");
    return head;
  }
  Result<std::optional<std::int64_t>> last_commit_time(const fs::path&) override { return commit_time; }
  bool inside = true;
  bool show_fails = false;
  std::optional<std::string> head;
  std::optional<std::int64_t> commit_time;
};

class SnapshotLedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrin-ledger-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = fs::canonical(pattern);
    fs::create_directories(dir_ / ".tavrin");
    doc_ = dir_ / "doc.md";
    std::ofstream(doc_) << "disk text\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string hash() const { return hash::sha256_hex(doc_.string()); }

  fs::path dir_, doc_;
  MemoryLedger ledger_;
  FakeGit git_;
};

TEST_F(SnapshotLedgerTest, FirstBaselineHasGenerationOneAndMirrorsTheSnapshotFile) {
  ASSERT_TRUE(document_baseline_checkpoint(ledger_, doc_, "base\n"));
  ASSERT_EQ(ledger_.events.size(), 1u);
  EXPECT_EQ(ledger_.events[0].first, "document-baseline:" + hash() + ":1:" + hash::sha256_hex("base\n"));
  EXPECT_EQ(*read_file(dir_ / ".tavrin/snapshots" / (hash() + ".md")), "base\n");
  ASSERT_EQ(ledger_.ops.size(), 1u);
  EXPECT_EQ(ledger_.ops[0], "document_baseline_checkpoint file=" + doc_.string() + " generation=1 len=5");
  EXPECT_EQ(*load_ledger_snapshot(ledger_, doc_), std::optional<std::string>("base\n"));
  // The same checkpoint again is a new generation, so a new event.
  ASSERT_TRUE(document_baseline_checkpoint(ledger_, doc_, "base\n"));
  EXPECT_EQ(ledger_.events.size(), 2u);
}

TEST_F(SnapshotLedgerTest, FamiliesCountGenerationsSeparately) {
  ASSERT_TRUE(document_baseline_checkpoint(ledger_, doc_, "a"));
  ASSERT_TRUE(document_baseline_checkpoint(ledger_, doc_, "b"));
  ASSERT_TRUE(record_snapshot_in_ledger(ledger_, doc_, "u"));
  ASSERT_TRUE(document_baseline_checkpoint(ledger_, doc_, "c"));
  ASSERT_TRUE(clear_undo_checkpoint(ledger_, doc_));
  EXPECT_EQ(ledger_.events[3].second.generation, 3u);
  EXPECT_EQ(ledger_.events[4].first, "undo-checkpoint-clear:" + hash() + ":2");
}

TEST_F(SnapshotLedgerTest, ClearingRemovesBaselineAndFileAndMayRepeat) {
  ASSERT_TRUE(document_baseline_checkpoint(ledger_, doc_, "a"));
  ASSERT_TRUE(clear_document_baseline(ledger_, doc_));
  EXPECT_EQ(*load_ledger_snapshot(ledger_, doc_), std::nullopt);
  EXPECT_FALSE(fs::exists(dir_ / ".tavrin/snapshots" / (hash() + ".md")));
  ASSERT_TRUE(clear_document_baseline(ledger_, doc_));
  EXPECT_EQ(ledger_.events.back().first, "document-baseline-clear:" + hash() + ":3");
}

TEST_F(SnapshotLedgerTest, UndoCheckpointsAreRedactedAndHashedRedacted) {
  ASSERT_TRUE(record_snapshot_in_ledger(ledger_, doc_, "key SECRET"));
  const auto& fact = ledger_.events[0].second;
  EXPECT_EQ(*fact.content, "key [REDACTED_TEST]");
  EXPECT_EQ(*fact.content_hash, hash::sha256_hex("key [REDACTED_TEST]"));
}

TEST_F(SnapshotLedgerTest, BaselinesAndSnapshotFilesKeepTheBytesUnchanged) {
  ASSERT_TRUE(document_baseline_checkpoint(ledger_, doc_, "key SECRET\n"));
  const auto& fact = ledger_.events[0].second;
  EXPECT_EQ(*fact.content, "key SECRET\n");
  EXPECT_EQ(*fact.content_hash, hash::sha256_hex("key SECRET\n"));
  EXPECT_EQ(*load_ledger_snapshot(ledger_, doc_), std::optional<std::string>("key SECRET\n"));
  EXPECT_EQ(*read_file(dir_ / ".tavrin/snapshots" / (hash() + ".md")), "key SECRET\n");
}

TEST_F(SnapshotLedgerTest, FoldErrorStopsTheAppend) {
  ledger_.fail_load = true;
  EXPECT_FALSE(document_baseline_checkpoint(ledger_, doc_, "a"));
  EXPECT_TRUE(ledger_.events.empty());
  EXPECT_FALSE(fs::exists(dir_ / ".tavrin/snapshots"));
}

TEST_F(SnapshotLedgerTest, SnapshotWriteFailureNamesTheSidecar) {
  // A folder where the snapshot file should go makes the rename fail.
  fs::create_directories(dir_ / ".tavrin/snapshots" / (hash() + ".md") / "x");
  auto written = write_snapshot_file(doc_, "a");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message(),
            "write crash-state sidecar " + (dir_ / ".tavrin/snapshots" / (hash() + ".md")).string());
}

TEST_F(SnapshotLedgerTest, RecoversFirstSubmitBaselineFromGit) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(*recover_first_submit_baseline(ledger_, git_, doc_), std::nullopt);  // never committed
  git_.commit_time = 1700000000;
  git_.head = "disk text\n";
  EXPECT_EQ(*recover_first_submit_baseline(ledger_, git_, doc_), std::nullopt);
  git_.head = "older\n";
  EXPECT_EQ(*recover_first_submit_baseline(ledger_, git_, doc_), std::optional<std::string>("older\n"));
  git_.show_fails = true;
  EXPECT_FALSE(recover_first_submit_baseline(ledger_, git_, doc_));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[snapshot] No ledger baseline, git matches current \xe2\x80\x94 treating as first submit\n"
            "[snapshot] No ledger baseline, recovering first-submit baseline from git\n");
  ASSERT_TRUE(document_baseline_checkpoint(ledger_, doc_, "base"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(*recover_first_submit_baseline(ledger_, git_, doc_), std::optional<std::string>("base"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SnapshotLedgerTest, HeadStatusOutsideGitSkipsTheLedger) {
  auto services = default_document_services();
  git_.inside = false;
  ledger_.fail_load = true;
  EXPECT_EQ(snapshot_head_status(ledger_, git_, doc_, services)->kind, SnapshotHeadStatus::Kind::NotInGitRepo);
  git_.inside = true;
  EXPECT_FALSE(snapshot_head_status(ledger_, git_, doc_, services));
  ledger_.fail_load = false;
  ASSERT_TRUE(document_baseline_checkpoint(ledger_, doc_, "# A (HEAD)\n"));
  git_.head = "# A\n";
  EXPECT_EQ(snapshot_head_status(ledger_, git_, doc_, services)->kind, SnapshotHeadStatus::Kind::Committed);
}

}  // namespace
}  // namespace tavrin::document
