#pragma once
// The frontmatter operations that need more than their arguments: a random
// session id, notices on standard error, and the on-disk repair.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"
#include "tavrin-frontmatter-io/project_config_io.hpp"
#include "tavrin-frontmatter/frontmatter_setters.hpp"

namespace tavrin::frontmatter {

// A random version-4 UUID, 36 lower-case characters.
std::string new_session_uuid();

// ensure_frontmatter_session_id with a random version-4 UUID.
Result<EnsuredSessionId> ensure_frontmatter_session_id(std::string_view document);

// Applies a response's frontmatter patch and prints its notices.
Result<std::string> apply_frontmatter_patch_reporting(std::string_view document, std::string_view patch,
                                                      const NoticeSink& notices = stderr_notices());

// The realtime document layer's authoritative read and serialised write.
struct DocumentIo {
  std::function<Result<std::string>(const std::filesystem::path&, std::string_view label)> read_authoritative;
  std::function<Status(const std::filesystem::path&, std::string_view text)> write_serialized;
};

// Repairs tab-indented or stray-fence frontmatter on disk before a session
// starts. True when the file was rewritten (and the notice printed).
Result<bool> repair_document_frontmatter_on_disk(const std::filesystem::path& document, const DocumentIo& io,
                                                 const NoticeSink& notices = stderr_notices());

// The first part of `session set NAME`: stores the name and says whether the
// tmux windows must move (the rest needs the tmux router).
struct SessionSetOutcome {
  std::optional<std::string> old_session;
  bool move_windows = false;  // old set and different from the new name
};
Result<SessionSetOutcome> session_set_configuration(std::string_view name, const fs::path& config_path,
                                                    const NoticeSink& notices = stderr_notices());

// What `session` without a subcommand prints on standard output.
std::string session_show_text(const std::optional<std::string>& configured);

}  // namespace tavrin::frontmatter
