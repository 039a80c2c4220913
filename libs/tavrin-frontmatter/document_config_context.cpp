#include "tavrin-frontmatter/document_config_context.hpp"

#include <utility>

#include "tavrin-frontmatter/ssh_targets.hpp"

namespace tavrin::frontmatter {

Result<ParsedFrontmatter> parse_document_frontmatter_with_context(std::string_view text,
                                                                  const DocumentConfigContext& context) {
  auto parsed = TAVRIN_TRY(parse_document_frontmatter(text));
  // Outside a project the key is empty and the configuration names no
  // targets for the document, so the label is never shown then.
  TAVRIN_TRY(resolve_required_ssh_targets(
      parsed.frontmatter, ssh_context_from_config(context.config, context.relative_path, context.relative_path)));
  return parsed;
}

bool frontmatter_marks_session_document(const Frontmatter& fm) {
  return fm.tavrin_session || fm.resume || fm.agent || fm.tavrin_mode || fm.tavrin_format || fm.tavrin_write ||
         fm.tavrin_stream || fm.tavrin_debounce || fm.tavrin_auto_compact || fm.tavrin_queue_context_reset ||
         fm.tavrin_per_component_convergence || fm.tavrin_gate_autoverify || fm.tavrin_clear_threshold ||
         fm.tavrin_supervisor_auto_recycle || fm.tavrin_agent_change_restart || fm.tavrin_supervisor_auto_install ||
         fm.tavrin_dogfood || fm.tavrin_model_tier || fm.tavrin_lint_dialect || fm.tavrin_free_text_execution ||
         fm.tavrin_dispatch || fm.tavrin_env_inherit || fm.tavrin_cwd || fm.tavrin_queue_prompt_echo_max_chars ||
         fm.tavrin_collaboration || fm.tavrin_security_review || !fm.tavrin_pipeline.empty();
}

}  // namespace tavrin::frontmatter
