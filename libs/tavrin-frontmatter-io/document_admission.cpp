#include "tavrin-frontmatter-io/document_admission.hpp"

#include <fmt/format.h>

#include "tavrin-document-io/path_text.hpp"
#include "tavrin-frontmatter-io/document_config_context.hpp"
#include "tavrin-frontmatter-io/frontmatter_io.hpp"
#include "tavrin-frontmatter/project_config.hpp"

namespace tavrin::frontmatter {

Result<ParsedFrontmatter> parse_frontmatter_in_document_context(const std::filesystem::path& document,
                                                                std::string_view text) {
  return parse_frontmatter_with_context(document, text, load_document_config_context(document));
}

Result<ParsedFrontmatter> parse_frontmatter_with_context(const std::filesystem::path& document,
                                                         std::string_view text,
                                                         const DocumentConfigContext& context) {
  auto parsed = parse_document_frontmatter_with_context(text, context);
  if (parsed) return parsed;
  return fail(fmt::format(
      "invalid YAML frontmatter in {}: {}\n\nFix the frontmatter between the opening and closing --- markers, then "
      "rerun the command.",
      ::tavrin::document::path_text_lossy(document), parsed.error().message()));
}

Status require_tavrin_document(std::string_view text, const std::filesystem::path& document) {
  const DocumentConfigContext context = load_document_config_context(document);
  auto parsed = parse_document_frontmatter(text);
  if (!parsed) return {};
  if (context.config.documents.auto_session_for_all_md) return {};
  if (frontmatter_marks_session_document(parsed->frontmatter)) return {};
  const auto path = split_pattern_path(context.relative_path);
  for (const auto& pattern : context.config.documents.include)
    if (path_pattern_matches(split_pattern_path(pattern), path)) return {};
  const std::string shown = ::tavrin::document::path_text_lossy(document);
  return fail(fmt::format(
      "{} is not an tavrin document. Run `tavrin init {}` to scaffold a session, add an `tavrin_format: template` "
      "frontmatter field, or list it under `[documents] include` (or set `auto_session_for_all_md = true`) in "
      "`.tavrin/config.toml` to opt in.",
      shown, shown));
}

Result<EnsuredSessionId> ensure_document_session_id(const std::filesystem::path& document, std::string_view text) {
  return ensure_document_session_id(document, text, [] { return new_session_uuid(); });
}

Result<EnsuredSessionId> ensure_document_session_id(const std::filesystem::path& document, std::string_view text,
                                                    const std::function<std::string()>& make_id) {
  auto parsed = TAVRIN_TRY(parse_document_frontmatter_with_context(text, load_document_config_context(document)));
  if (parsed.frontmatter.tavrin_session) return EnsuredSessionId{std::string(text), *parsed.frontmatter.tavrin_session};
  // The new id goes into the frontmatter as the document states it: the
  // SSH targets resolved from the project configuration above stay out of
  // the file.
  return ensure_frontmatter_session_id(text, make_id);
}

}  // namespace tavrin::frontmatter
