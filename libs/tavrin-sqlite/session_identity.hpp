#pragma once
// Who first owned a session id, as the state-event log records it through
// `document_session_identity_observed` facts.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"

namespace tavrin::sqlite {

enum class OwnerVerdict { kSameDocument, kOtherDocument };

struct FirstDurableOwner {
  OwnerVerdict verdict = OwnerVerdict::kOtherDocument;
  std::string owner_key;
  std::string owner_file;
  std::string owner_pane;
  std::string registered;
};

// The document key of a path: made absolute against the project root,
// canonicalised on disk, or normalised lexically when that fails.
std::string registry_normalize_path(const std::filesystem::path& project_root, std::string_view path);

// Reads every identity observation of the project's log and answers who
// owned `session_id` first, compared with `document_file`; none when the
// log knows no owner.
Result<std::optional<FirstDurableOwner>> load_document_session_identity(const std::filesystem::path& project_root,
                                                                        std::string_view session_id,
                                                                        std::string_view document_file);

}  // namespace tavrin::sqlite
