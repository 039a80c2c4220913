#pragma once
// The receiving side of reliable sync keeps, in `.tavrin/state.db`, a
// per-document acknowledgement cursor and an append-only journal of
// liveness operations per source and epoch.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-sqlite/connection.hpp"

namespace tavrin::sqlite {

struct InboxCursor {
  std::string document_hash;
  std::uint64_t ack_through = 0;

  friend bool operator==(const InboxCursor&, const InboxCursor&) = default;
};

struct LivenessJournalEntry {
  std::string source_key;
  std::uint64_t epoch = 0;
  std::string ops_json;

  friend bool operator==(const LivenessJournalEntry&, const LivenessJournalEntry&) = default;
};

struct ReliableSyncInbox {
  std::vector<InboxCursor> cursors;
  std::vector<LivenessJournalEntry> journal;
};

// Opens the database at `database_path` (creating its folder) and creates
// the two inbox tables when missing.
Result<Connection> open_reliable_sync_inbox(const std::filesystem::path& database_path);

// Records the operations of a source at an epoch once; repeating the same
// operations succeeds, other operations at a used epoch are refused. Runs
// inside the caller's transaction.
Status journal_reliable_sync_liveness(Connection& connection, std::string_view source_key, std::uint64_t epoch,
                                      std::string_view ops_json);

// Both tables; empty lists (and no file created) when the database is absent.
Result<ReliableSyncInbox> load_reliable_sync_inbox(const std::filesystem::path& database_path);

}  // namespace tavrin::sqlite
