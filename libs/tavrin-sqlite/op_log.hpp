#pragma once
// The `op_log` table of `.tavrin/state.db`: node-level changes of each
// document, numbered per document by a Lamport counter, skipping a row
// that would only repeat its node's newest stored state.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tavrin-base/error.hpp"

namespace tavrin::sqlite {

enum class OpLogActor { kAgent, kUser, kForeignSupervisor, kLiveBuffer };

std::string_view op_log_actor_name(OpLogActor actor);
// Any text that is no actor name reads as kUser.
OpLogActor parse_op_log_actor(std::string_view text);

struct OpLogRow {
  std::string document_path;
  std::string component;
  std::string node_key;
  std::string item_id;
  std::string op_kind;
  OpLogActor actor = OpLogActor::kUser;
  std::optional<std::string> origin_session;
  std::optional<std::string> before_preview;
  std::optional<std::string> after_preview;
  std::optional<std::string> recorded_at;
};

// One node change of a turn.
struct OpLogChange {
  std::string component;
  std::string node_key;
  std::string item_id;
  std::string op_kind;
  std::optional<std::string> before_preview;
  std::optional<std::string> after_preview;
};

// Stores a batch in one transaction; returns the number of rows inserted.
Result<std::uint64_t> op_log_store(const std::filesystem::path& project_root, const std::vector<OpLogRow>& rows);

// Stores a turn's changes (actor "user", one time stamp for all); an empty
// list does not touch the database.
Result<std::uint64_t> persist_op_log(const std::filesystem::path& project_root, const std::string& document_path,
                                     const std::optional<std::string>& origin_session,
                                     const std::vector<OpLogChange>& changes);

}  // namespace tavrin::sqlite
