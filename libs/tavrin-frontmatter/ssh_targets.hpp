#pragma once
// A document's required SSH targets (frontmatter first, then the project's
// [ssh] section), the malformed-frontmatter diagnostic with its excerpt, and
// the prompt-preset lookup.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"
#include "tavrin-frontmatter/project_config.hpp"

namespace tavrin::frontmatter {

struct DocumentSshContext {
  SshConfig ssh;
  std::string document_key;    // project-relative path with '/' separators; empty outside a project
  std::string document_label;  // the path as shown in messages
};

// The context a document's configuration gives: its project's [ssh] section
// and its project-relative path ('/' separators; empty outside a project).
DocumentSshContext ssh_context_from_config(const ProjectConfig& config, std::string relative_path,
                                           std::string label);

Result<ParsedFrontmatter> parse_frontmatter_with_ssh_targets(std::string_view document,
                                                             const DocumentSshContext& context);
Status resolve_required_ssh_targets(Frontmatter& fm, const DocumentSshContext& context);
std::vector<std::string> normalize_ssh_targets(const std::vector<std::string>& targets);
Result<std::vector<std::string>> resolve_ssh_profile_targets(const std::map<std::string, SshProfileConfig>& profiles,
                                                             std::string_view profile, std::string_view label);

// The diagnostic text for a frontmatter whose YAML does not read.
std::string malformed_frontmatter_message(std::string_view label, std::string_view yaml, const YamlFailure& failure);

std::optional<std::string> resolve_prompt_preset_key(const PresetMap& presets, std::string_view name);

}  // namespace tavrin::frontmatter
