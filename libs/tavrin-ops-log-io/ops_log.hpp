#pragma once
// The operations log: `.tavrin/logs/ops.log` of a document's project, the
// append-only journal of what the system did to its documents. Each line is
//   [YYYY-MM-DDTHH:MM:SSZ] <message> doc=<stem> session=<id> turn=<cycle id>
// with the three fields present only when known. Writing never fails from
// the caller's point of view: logging must not disturb what is logged.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"

namespace tavrin::ops_log {

// The lookups the writer needs from the frontmatter and the cycle state,
// which sit above this library; start-up installs them. Until then lines
// carry no session and no turn field.
using SessionIdOfText = std::optional<std::string> (*)(std::string_view document_text);
using TurnOfDocument = std::optional<std::string> (*)(const std::filesystem::path& document);
void install_ops_log_session_reader(SessionIdOfText reader);
void install_ops_log_turn_resolver(TurnOfDocument resolver);

// Appends one line for `document` to its project's ops.log. Nothing is
// written for a document that cannot be canonicalized or lies outside every
// project. Never reports an error; rotation problems print an "[ops-log] "
// warning on standard error.
void append_ops_log_line(const std::filesystem::path& document, std::string_view message);
// The same for a caller that holds the document's text: the session id is
// read from that text, not from the file again.
void append_ops_log_line(const std::filesystem::path& document, std::string_view message,
                         std::string_view document_text);

// The calling thread's turn scope: inside it, each document's turn is
// resolved once and reused. Scopes nest; the outermost leave discards them.
void enter_ops_log_turn_scope();
void leave_ops_log_turn_scope();

class OpsLogTurnScopeGuard {
 public:
  OpsLogTurnScopeGuard() { enter_ops_log_turn_scope(); }
  ~OpsLogTurnScopeGuard() { leave_ops_log_turn_scope(); }
  OpsLogTurnScopeGuard(const OpsLogTurnScopeGuard&) = delete;
  OpsLogTurnScopeGuard& operator=(const OpsLogTurnScopeGuard&) = delete;
};

// Logs of 64 MiB or more are renamed to `<name>.1` (replacing it) so the
// next append starts a new file. Shared with the cycle log.
inline constexpr std::uintmax_t kLogRotationBytes = 67108864;
void rotate_log_if_large(const std::filesystem::path& log_path);

struct OpsLogText {
  std::filesystem::path canonical_path;
  std::string path_text;
  std::string text;
};

// The whole ops.log of the document's project: none when the document cannot
// be canonicalized, has no project or the log does not exist; an error when
// the log cannot be read or is not valid UTF-8.
Result<std::optional<OpsLogText>> read_ops_log_text(const std::filesystem::path& document);

// The document's current turn id, through the installed resolver.
std::optional<std::string> resolve_ops_log_turn(const std::filesystem::path& document);

// Pieces of a line, exposed for the readers and for tests.
std::string utc_timestamp(std::int64_t unix_seconds);
std::optional<std::string> ops_log_stem(const std::filesystem::path& document);
std::string format_ops_log_line(std::string_view timestamp, std::string_view message,
                                const std::optional<std::string>& stem, const std::optional<std::string>& session_id,
                                const std::optional<std::string>& turn_id);

}  // namespace tavrin::ops_log
