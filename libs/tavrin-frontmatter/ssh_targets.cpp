#include "tavrin-frontmatter/ssh_targets.hpp"

#include <fmt/format.h>

namespace tavrin::frontmatter {
namespace {

std::vector<std::string_view> excerpt_lines(std::string_view yaml) {
  std::vector<std::string_view> lines;
  if (yaml.empty()) return lines;
  std::size_t start = 0;
  while (start < yaml.size()) {
    auto nl = yaml.find('\n', start);
    std::string_view line = yaml.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

std::string malformed_frontmatter_message(std::string_view label, std::string_view yaml, const YamlFailure& failure) {
  std::string out = fmt::format("invalid YAML frontmatter in {}: {}", label, failure.text());
  auto lines = excerpt_lines(yaml);
  if (failure.mark && failure.mark->line < lines.size()) {
    std::size_t error_line = failure.mark->line + 1;
    std::size_t first = error_line > 1 ? error_line - 1 : 1;
    std::size_t last = std::min(error_line + 1, lines.size());
    std::size_t width = fmt::format("{}", last).size();
    std::vector<std::string> shown;
    for (std::size_t n = first; n <= last; ++n) {
      shown.push_back(fmt::format("{} {:>{}} | {}", n == error_line ? '>' : ' ', n, width, lines[n - 1]));
      if (n == error_line)
        shown.push_back(fmt::format("  {} | {}^", std::string(width, ' '), std::string(failure.mark->column, ' ')));
    }
    out += "\n\nFrontmatter excerpt:\n";
    for (std::size_t i = 0; i < shown.size(); ++i) out += (i ? "\n" : "") + shown[i];
  }
  out += "\n\nFix the frontmatter between the opening and closing --- markers, then rerun the command.";
  return out;
}

DocumentSshContext ssh_context_from_config(const ProjectConfig& config, std::string relative_path,
                                           std::string label) {
  return DocumentSshContext{config.ssh, std::move(relative_path), std::move(label)};
}

std::vector<std::string> normalize_ssh_targets(const std::vector<std::string>& targets) {
  std::vector<std::string> out;
  for (const auto& t : targets) {
    std::string trimmed(trim_unicode_whitespace(t));
    if (trimmed.empty()) continue;
    bool seen = false;
    for (const auto& kept : out) seen = seen || kept == trimmed;
    if (!seen) out.push_back(std::move(trimmed));
  }
  return out;
}

Result<std::vector<std::string>> resolve_ssh_profile_targets(const std::map<std::string, SshProfileConfig>& profiles,
                                                             std::string_view profile, std::string_view label) {
  auto it = profiles.find(std::string(profile));
  if (it == profiles.end())
    return fail(fmt::format(
        "document {} requires SSH profile `{}` but .tavrin/config.toml has no matching [ssh.profiles.{}] entry.", label,
        profile, profile));
  if (it->second.targets.empty())
    return fail(fmt::format("document {} requires SSH profile `{}` but [ssh.profiles.{}] has no targets.", label,
                            profile, profile));
  return it->second.targets;
}

Status resolve_required_ssh_targets(Frontmatter& fm, const DocumentSshContext& ctx) {
  if (!fm.required_ssh_targets.empty()) {
    fm.required_ssh_targets = normalize_ssh_targets(fm.required_ssh_targets);
    return {};
  }
  if (ctx.document_key.empty()) return {};
  if (fm.required_ssh_profile) {
    auto targets = TAVRIN_TRY(resolve_ssh_profile_targets(ctx.ssh.profiles, *fm.required_ssh_profile, ctx.document_label));
    fm.required_ssh_targets = normalize_ssh_targets(targets);
    return {};
  }
  auto it = ctx.ssh.docs.find(ctx.document_key);
  if (it == ctx.ssh.docs.end()) return {};
  std::vector<std::string> combined = it->second.targets;
  if (it->second.profile) {
    auto more = TAVRIN_TRY(resolve_ssh_profile_targets(ctx.ssh.profiles, *it->second.profile, ctx.document_label));
    combined.insert(combined.end(), more.begin(), more.end());
  }
  if (combined.empty())
    return fail(fmt::format(
        "document {} is configured as SSH-dependent in .tavrin/config.toml but no required_ssh_targets resolved for "
        "`{}`.\n\nAdd direct targets under [ssh.docs.\"{}\"] or define a valid profile under [ssh.profiles.<name>].",
        ctx.document_label, ctx.document_key, ctx.document_key));
  fm.required_ssh_targets = normalize_ssh_targets(combined);
  return {};
}

Result<ParsedFrontmatter> parse_frontmatter_with_ssh_targets(std::string_view document,
                                                             const DocumentSshContext& ctx) {
  auto split = split_frontmatter_block(document);
  if (!split) return std::unexpected(std::move(split).error());
  ParsedFrontmatter out{Frontmatter{}, document};
  if (*split) {
    auto fm = read_frontmatter_yaml((*split)->yaml);
    if (!fm) return fail(malformed_frontmatter_message(ctx.document_label, (*split)->yaml, fm.error()));
    out.frontmatter = std::move(*fm);
    out.body = (*split)->body;
    derive_queue_active(out.frontmatter);
  }
  TAVRIN_TRY(resolve_required_ssh_targets(out.frontmatter, ctx));
  return out;
}

std::optional<std::string> resolve_prompt_preset_key(const PresetMap& presets, std::string_view name) {
  std::string trimmed(trim_unicode_whitespace(name));
  if (presets.contains(trimmed)) return trimmed;
  if (trimmed.starts_with("#")) return std::nullopt;
  std::string hashed = "#" + trimmed;
  if (presets.contains(hashed)) return hashed;
  return std::nullopt;
}

}  // namespace tavrin::frontmatter
