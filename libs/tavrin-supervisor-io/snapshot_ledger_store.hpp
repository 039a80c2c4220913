#pragma once
// The snapshot ledger kept in the project's state-event log: its four facts
// are written as state events of `.tavrin/state.db` and read back from the
// document section of the document's folded state.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-document-io/snapshot_ledger_io.hpp"
#include "tavrin-document/snapshot_ledger.hpp"
#include "tavrin-secret-redact/secret_redact.hpp"
#include "tavrin-sqlite/state_events.hpp"
#include "tavrin-supervisor/state_fact.hpp"

namespace tavrin::supervisor {

// The state fact that records a ledger fact.
StateFact ledger_state_fact(const document::LedgerFact& fact);

// Replaces secret-shaped substrings with redaction markers.
using SecretRedactor = std::function<std::string(std::string_view text)>;

// The ledger's backend over the state database of the document's project
// (its `.tavrin` root, or the document's own folder outside every project),
// the operations log, and the system's secret redaction (a test may hand in
// another redactor).
class StateDbSnapshotLedger final : public document::SnapshotLedgerBackend {
 public:
  explicit StateDbSnapshotLedger(SecretRedactor redactor = redact::redact_secrets);

  Result<std::optional<document::LedgerState>> load_ledger_state(const std::filesystem::path& document,
                                                                 std::string_view document_hash) override;
  Status append_ledger_fact(const std::filesystem::path& document, const document::LedgerFact& fact,
                            std::string_view event_id) override;
  std::string redact_secrets(std::string_view text) override;
  void append_ops_log_line(const std::filesystem::path& document, std::string_view line) override;

 private:
  SecretRedactor redactor_;
};

// What the ledger asks of git, answered by running git on the document.
class GitCommandHeadReader final : public document::GitHeadReader {
 public:
  bool is_inside_work_tree(const std::filesystem::path& document) override;
  Result<std::optional<std::string>> show_file_at_head(const std::filesystem::path& document) override;
  Result<std::optional<std::int64_t>> last_commit_time(const std::filesystem::path& document) override;
};

}  // namespace tavrin::supervisor
