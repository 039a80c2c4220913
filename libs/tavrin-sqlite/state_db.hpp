#pragma once
// The project's state database `.tavrin/state.db`: the one open path that
// makes the file usable whatever state it is in (schema, column additions,
// version convergence, retention, the recorded migration), and the
// reclaiming of space.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-sqlite/connection.hpp"

namespace tavrin::sqlite {

inline constexpr std::chrono::milliseconds kStateDbBusyTimeout{30000};

// <project root>/.tavrin/state.db
std::filesystem::path state_db_path(const std::filesystem::path& project_root);

// Opens the state database file, creating `.tavrin` (0700) and the file
// (0600) when missing and tightening existing ones, the -wal and -shm files
// included, to those modes. Applies no schema or settings.
Result<Connection> open_state_db_file(const std::filesystem::path& project_root);

// Opens the project's state database through `open_state_db_file`. Every connection it returns has foreign keys on, the WAL journal
// and a 30000 ms busy time-out; `busy_timeout` bounds how long the
// initialisation itself keeps retrying a busy or locked file.
Result<Connection> open_and_init_state_db(const std::filesystem::path& project_root,
                                          std::chrono::milliseconds busy_timeout = kStateDbBusyTimeout);

// Gives a connection to the state database file the settings every one
// carries: foreign keys on, the WAL journal, a 30000 ms busy time-out.
// For the stores that open the file with a connection of their own.
Status configure_state_db_connection(Connection& connection);

// Runs VACUUM when at least a quarter of the file's pages are free; returns
// the bytes the file shrank by (0 when nothing was done or the file is absent).
Result<std::uint64_t> vacuum_state_db_if_fragmented(const std::filesystem::path& project_root);

// Deletes, per document, the events of `fact_type` that have at least
// `keep` newer events of that type, in batches of 2000 rows.
Status prune_superseded_state_events(Connection& connection, std::string_view fact_type, std::int64_t keep);

// Runs the ten retention steps once, now, whatever the throttle says, and
// returns the warning lines of the steps that failed (each already in the
// "[tavrin] warning: failed to prune <label> events: <error>" form).
std::vector<std::string> run_state_db_retention(Connection& connection);

// The advice attached to a corrupt state database: how to stop this
// project's writers (by the process ids the file still yields, read
// best-effort) and keep the damaged copy. Paths are shell-quoted.
std::string corrupt_state_db_advice(const std::filesystem::path& db_path, const std::vector<std::int64_t>& writer_pids);

// Quotes a text for a POSIX shell command line (single quotes).
std::string shell_quote(std::string_view text);

// Testing hooks: forget which paths this process has initialised and when
// retention last ran, so that a test can observe a first open again.
void reset_state_db_process_state_for_tests();

}  // namespace tavrin::sqlite
