#include "tavrin-frontmatter-io/frontmatter_io.hpp"

#include <uuid/uuid.h>

#include <fmt/format.h>

#include "tavrin-frontmatter/frontmatter_patch.hpp"
#include "tavrin-frontmatter/frontmatter_repair.hpp"

namespace tavrin::frontmatter {

std::string new_session_uuid() {
  uuid_t id;
  uuid_generate_random(id);
  char text[37];
  uuid_unparse_lower(id, text);
  return std::string(text);
}

Result<EnsuredSessionId> ensure_frontmatter_session_id(std::string_view document) {
  return ensure_frontmatter_session_id(document, [] { return new_session_uuid(); });
}

Result<std::string> apply_frontmatter_patch_reporting(std::string_view document, std::string_view patch,
                                                      const NoticeSink& notices) {
  auto result = TAVRIN_TRY(apply_frontmatter_patch(document, patch));
  for (const auto& line : result.notices) notices(line);
  return std::move(result.text);
}

Result<bool> repair_document_frontmatter_on_disk(const std::filesystem::path& document, const DocumentIo& io,
                                                 const NoticeSink& notices) {
  auto text = io.read_authoritative(document, "repair_document_frontmatter_on_disk");
  if (!text) return false;
  auto repaired = repair_malformed_frontmatter(*text);
  if (!repaired) return false;
  if (auto written = io.write_serialized(document, *repaired); !written)
    return fail(std::move(written).error().context("failed to persist repaired frontmatter " + document.string()));
  notices(fmt::format("[tavrin] repaired malformed frontmatter in {} (tabs/stray fence) before startup",
                      document.string()));
  return true;
}

Result<SessionSetOutcome> session_set_configuration(std::string_view name, const fs::path& config_path,
                                                    const NoticeSink& notices) {
  SessionSetOutcome out;
  out.old_session = TAVRIN_TRY(set_tmux_session_setting_at(config_path, name, notices));
  if (!out.old_session) {
    notices(fmt::format("[session] configured tmux_session to '{}' (was unset)", name));
  } else if (*out.old_session == name) {
    notices(fmt::format("[session] already configured to '{}'", name));
  } else {
    out.move_windows = true;
  }
  return out;
}

std::string session_show_text(const std::optional<std::string>& configured) {
  return (configured ? *configured : std::string("(auto-detect)")) + "\n";
}

}  // namespace tavrin::frontmatter
