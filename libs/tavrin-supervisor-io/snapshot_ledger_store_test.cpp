#include "tavrin-supervisor-io/snapshot_ledger_store.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "tavrin-base/file_io.hpp"
#include "tavrin-base/process.hpp"
#include "tavrin-document-services/turn_change_summary.hpp"
#include "tavrin-hash/digest.hpp"
#include "tavrin-sqlite/state_db.hpp"

namespace fs = std::filesystem;

namespace tavrin::supervisor {
namespace {

using document::LedgerFactKind;

class StateDbSnapshotLedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrin-ledger-db-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = fs::canonical(pattern);
    fs::create_directories(root_ / ".tavrin");
    doc_ = root_ / "notes" / "doc.md";
    fs::create_directories(doc_.parent_path());
    std::ofstream(doc_) << "disk\n";
    hash_ = hash::sha256_hex(doc_.string());
    sqlite::reset_state_db_process_state_for_tests();
  }
  void TearDown() override { fs::remove_all(root_); }

  std::vector<sqlite::StateEventRow> rows() {
    auto connection = sqlite::open_and_init_state_db(root_);
    EXPECT_TRUE(connection);
    auto all = sqlite::select_state_event_rows(*connection, std::nullopt);
    EXPECT_TRUE(all);
    return all ? *all : std::vector<sqlite::StateEventRow>{};
  }

  Result<std::optional<document::LedgerState>> state() { return ledger_.load_ledger_state(doc_, hash_); }

  fs::path root_, doc_;
  std::string hash_;
  StateDbSnapshotLedger ledger_;
};

TEST_F(StateDbSnapshotLedgerTest, NoDatabaseReadsAsNoneAndCreatesNothing) {
  auto loaded = state();
  ASSERT_TRUE(loaded) << loaded.error().single_line();
  EXPECT_FALSE(*loaded);
  EXPECT_FALSE(fs::exists(sqlite::state_db_path(root_)));
  EXPECT_EQ(*document::load_ledger_snapshot(ledger_, doc_), std::nullopt);
}

TEST_F(StateDbSnapshotLedgerTest, BaselineIsStoredAsAnEventAndReadBack) {
  ASSERT_TRUE(document::document_baseline_checkpoint(ledger_, doc_, "base\n"));
  auto baseline = document::load_ledger_snapshot(ledger_, doc_);
  ASSERT_TRUE(baseline);
  EXPECT_EQ(*baseline, std::optional<std::string>("base\n"));

  auto stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  const std::string content_hash = hash::sha256_hex("base\n");
  EXPECT_EQ(stored[0].event_id, "document-baseline:" + hash_ + ":1:" + content_hash);
  EXPECT_EQ(stored[0].document_hash, hash_);
  EXPECT_EQ(stored[0].domain, "document");
  EXPECT_EQ(stored[0].fact_type, "document_baseline_checkpointed");
  EXPECT_EQ(stored[0].payload_json, R"({"event_id":")" + stored[0].event_id +
                                        R"(","fact":{"type":"document_baseline_checkpointed","document_hash":")" +
                                        hash_ + R"(","generation":1,"content_hash":")" + content_hash +
                                        R"(","content":"base\n"}})");

  // The snapshot file and the operations log line follow the event.
  EXPECT_EQ(*read_file(root_ / ".tavrin/snapshots" / (hash_ + ".md")), "base\n");
  auto ops = read_file(root_ / ".tavrin/logs/ops.log");
  ASSERT_TRUE(ops);
  EXPECT_NE(ops->find("document_baseline_checkpoint file=" + doc_.string() + " generation=1 len=5"),
            std::string::npos);

  ASSERT_TRUE(document::clear_document_baseline(ledger_, doc_));
  EXPECT_EQ(*document::load_ledger_snapshot(ledger_, doc_), std::nullopt);
  EXPECT_EQ((*state())->baseline_generation, 2u);
}

TEST_F(StateDbSnapshotLedgerTest, ABaselineHoldingASecretIsKeptByteForByteAndPrivate) {
  // A key the redactor matches: were the baseline redacted, the unchanged
  // document would differ from it on every turn and the key would go to the
  // agent each time.
  const std::string text = "# Notes\n\nAWS key AKIAABCDEFGHIJKLMNOP here\n";
  std::ofstream(doc_) << text;
  ASSERT_TRUE(document::document_baseline_checkpoint(ledger_, doc_, text));

  auto baseline = document::load_ledger_snapshot(ledger_, doc_);
  ASSERT_TRUE(baseline && *baseline);
  EXPECT_EQ(**baseline, text);
  EXPECT_TRUE(document::render_turn_change_summary(**baseline, *read_file(doc_)).empty());
  const fs::path snapshot = root_ / ".tavrin/snapshots" / (hash_ + ".md");
  EXPECT_EQ(*read_file(snapshot), text);

  const auto mode_of = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::mask; };
  const fs::perms owner_rw = fs::perms::owner_read | fs::perms::owner_write;
  EXPECT_EQ(mode_of(root_ / ".tavrin"), fs::perms::owner_all);
  EXPECT_EQ(mode_of(root_ / ".tavrin/snapshots"), fs::perms::owner_all);
  EXPECT_EQ(mode_of(snapshot), owner_rw);
  EXPECT_EQ(mode_of(sqlite::state_db_path(root_)), owner_rw);
}

TEST_F(StateDbSnapshotLedgerTest, UndoCheckpointsFoldInLogOrderAndStoreRedactedText) {
  ASSERT_TRUE(document::record_snapshot_in_ledger(ledger_, doc_, "first"));
  ASSERT_TRUE(document::document_baseline_checkpoint(ledger_, doc_, "base"));
  ASSERT_TRUE(document::record_snapshot_in_ledger(ledger_, doc_, "key OPENAI_API_KEY=hunter2 here"));

  auto folded = state();
  ASSERT_TRUE(folded) << folded.error().single_line();
  ASSERT_TRUE(*folded && (*folded)->undo);
  EXPECT_EQ((*folded)->undo->content, "key OPENAI_API_KEY=[REDACTED] here");
  EXPECT_EQ((*folded)->undo->content_hash, hash::sha256_hex("key OPENAI_API_KEY=[REDACTED] here"));
  EXPECT_EQ((*folded)->undo_generation, 2u);
  EXPECT_EQ((*folded)->baseline_generation, 1u);
  for (const auto& row : rows()) EXPECT_EQ(row.payload_json.find("hunter2"), std::string::npos);

  // Spending the checkpoint leaves no undo content; the next one counts on.
  ASSERT_TRUE(document::clear_undo_checkpoint(ledger_, doc_));
  EXPECT_FALSE((*state())->undo);
  ASSERT_TRUE(document::record_snapshot_in_ledger(ledger_, doc_, "again"));
  auto last = state();
  ASSERT_TRUE(last);
  EXPECT_EQ((*last)->undo, (document::LedgerRecord{hash::sha256_hex("again"), "again", 4}));

  std::vector<std::string> types;
  for (const auto& row : rows()) types.push_back(row.fact_type);
  EXPECT_EQ(types, (std::vector<std::string>{"undo_checkpointed", "document_baseline_checkpointed",
                                             "undo_checkpointed", "undo_checkpoint_cleared", "undo_checkpointed"}));
}

TEST_F(StateDbSnapshotLedgerTest, AnIdenticalFactAtTheSameGenerationIsStoredOnce) {
  auto fact = document::make_ledger_fact(LedgerFactKind::UndoCheckpointed, hash_, std::nullopt, "same");
  ASSERT_TRUE(ledger_.append_ledger_fact(doc_, fact, document::ledger_event_id(fact)));
  ASSERT_TRUE(ledger_.append_ledger_fact(doc_, fact, document::ledger_event_id(fact)));
  EXPECT_EQ(rows().size(), 1u);
}

TEST_F(StateDbSnapshotLedgerTest, TextThatIsNotUtf8IsRefusedAndTheLogStaysReadable) {
  ASSERT_TRUE(document::document_baseline_checkpoint(ledger_, doc_, "good"));
  auto refused = document::record_snapshot_in_ledger(ledger_, doc_, std::string("bad \xff byte"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "serialize document state event");
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_EQ(*document::load_ledger_snapshot(ledger_, doc_), std::optional<std::string>("good"));
}

// Rows written by other appenders, arranged directly in the log.
void insert_row(const fs::path& root, const std::string& event_id, const std::string& hash, const std::string& type,
                const std::string& payload) {
  auto connection = sqlite::open_and_init_state_db(root);
  ASSERT_TRUE(connection);
  auto inserted = sqlite::insert_state_event_row(*connection, event_id, hash, "document", type, payload);
  ASSERT_TRUE(inserted) << inserted.error().single_line();
}

TEST_F(StateDbSnapshotLedgerTest, OtherFactsAreSkippedAndMemberOrderDoesNotMatter) {
  insert_row(root_, "w", hash_, "write_applied",
             R"({"event_id":"w","causation_id":null,"fact":{"type":"write_applied","document_hash":")" + hash_ +
                 R"(","cycle_id":"c","generation":"not a number","content":{"x":1}}})");
  insert_row(root_, "b", hash_, "document_baseline_checkpointed",
             R"(["b",null,{"content":"old","generation":7,"content_hash":"h","document_hash":")" + hash_ +
                 R"(","type":"document_baseline_checkpointed"}])");
  auto folded = state();
  ASSERT_TRUE(folded) << folded.error().single_line();
  EXPECT_EQ((*folded)->baseline, (document::LedgerRecord{"h", "old", 7}));
  // The next baseline continues from the stored generation.
  ASSERT_TRUE(document::document_baseline_checkpoint(ledger_, doc_, "new"));
  EXPECT_EQ((*state())->baseline_generation, 8u);
}

TEST_F(StateDbSnapshotLedgerTest, AnUnreadablePayloadFailsTheFoldNamingItsEvent) {
  const std::string hash = hash_;
  const std::string bad_payloads[] = {
      R"({"event_id":"x","fact":{"type":"undo_checkpointed","document_hash":"d","generation":1,"content_hash":"h"}})",
      R"({"event_id":"x","fact":{"type":"undo_checkpointed","type":"undo_checkpointed"}})",
      R"({"event_id":"x","fact":{"type":"no_such_fact","document_hash":"d"}})",
      R"({"event_id":"x","fact":{"type":"undo_checkpoint_cleared","document_hash":"d","generation":-1}})",
      R"({"event_id":"x","fact":{"type":"write_applied"}} trailing)",
      R"({"fact":{"type":"write_applied"}})",
  };
  for (const auto& payload : bad_payloads) {
    fs::remove_all(root_ / ".tavrin");
    fs::create_directories(root_ / ".tavrin");
    sqlite::reset_state_db_process_state_for_tests();
    insert_row(root_, "bad-1", hash, "undo_checkpointed", payload);
    auto folded = state();
    ASSERT_FALSE(folded) << payload;
    EXPECT_EQ(folded.error().message(), "parse state event bad-1") << payload;
    // Nothing is appended on top of a log that cannot be read.
    EXPECT_FALSE(document::record_snapshot_in_ledger(ledger_, doc_, "x"));
    EXPECT_EQ(rows().size(), 1u);
  }
}

TEST_F(StateDbSnapshotLedgerTest, FirstBaselineIsRecoveredFromGitHead) {
  GitCommandHeadReader git;
  EXPECT_FALSE(git.is_inside_work_tree(doc_));

  auto run_git = [&](std::vector<std::string> args) {
    ProcessSpec spec;
    spec.argv = {"git", "-c", "user.name=t", "-c", "user.email=t@example.invalid", "-c", "commit.gpgsign=false"};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.cwd = root_;
    auto run = run_process(spec);
    ASSERT_TRUE(run && run->success()) << (run ? run->stderr_text : run.error().message());
  };
  std::ofstream(doc_) << "committed\n";
  run_git({"init", "-q"});
  run_git({"add", "notes/doc.md"});
  run_git({"commit", "-q", "-m", "c"});
  EXPECT_TRUE(git.is_inside_work_tree(doc_));

  // HEAD equals the disk copy: a first submit, nothing to recover.
  auto same = document::recover_first_submit_baseline(ledger_, git, doc_);
  ASSERT_TRUE(same) << same.error().single_line();
  EXPECT_EQ(*same, std::nullopt);

  std::ofstream(doc_) << "edited\n";
  auto recovered = document::recover_first_submit_baseline(ledger_, git, doc_);
  ASSERT_TRUE(recovered) << recovered.error().single_line();
  EXPECT_EQ(*recovered, std::optional<std::string>("committed\n"));
}

}  // namespace
}  // namespace tavrin::supervisor
