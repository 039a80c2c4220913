#include "tavrin-document/commit_normalization.hpp"

#include <vector>

#include "tavrin-document/text_lines.hpp"
#include "tavrin-document/transient_markers.hpp"

namespace tavrin::document {
namespace {

bool is_response_heading(std::string_view trimmed) {
  return trimmed.starts_with("### Re:") || trimmed.starts_with("#### Re:") || trimmed.starts_with("##### Re:");
}

std::size_t run_of(std::string_view text, char c) {
  std::size_t n = 0;
  while (n < text.size() && text[n] == c) ++n;
  return n;
}

}  // namespace

std::string mark_exchange_prompt_lines(std::string_view text, const PromptLineServices& prompts) {
  const auto pieces = split_pieces(text);
  const std::size_t n = pieces.size();
  std::vector<std::string_view> bodies(n);
  std::vector<std::string_view> trimmed(n);
  std::vector<bool> fenced(n, false), marked(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    bodies[i] = without_newline(pieces[i]);
    trimmed[i] = trim(bodies[i]);
  }

  // Fence pass.
  bool in_fence = false;
  char fence_char = 0;
  std::size_t fence_run = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::string_view t = trimmed[i];
    if (!in_fence) {
      if (!t.empty() && (t.front() == '`' || t.front() == '~')) {
        std::size_t run = run_of(t, t.front());
        if (run > 2) {
          fenced[i] = true;
          in_fence = true;
          fence_char = t.front();
          fence_run = run;
        }
      }
      continue;
    }
    fenced[i] = true;
    if (!t.empty() && t.front() == fence_char) {
      std::size_t run = run_of(t, fence_char);
      if (run >= fence_run && trim(t.substr(run)).empty()) in_fence = false;
    }
  }

  // Prompt pass.
  for (std::size_t h = 0; h < n; ++h) {
    if (fenced[h] || !is_response_heading(trimmed[h])) continue;
    bool boundary = false, heading = false;
    std::size_t top = h;  // the block is [top, h)
    while (top > 0) {
      std::size_t i = top - 1;
      std::string_view t = trimmed[i];
      if (fenced[i] || t.empty()) break;
      if (t.starts_with("<!--")) {
        boundary = t.starts_with("<!-- agent:boundary");
        break;
      }
      if (is_response_heading(t)) {
        heading = true;
        break;
      }
      top = i;
    }
    if (heading || top == h) continue;
    std::size_t from = h;
    if (boundary) {
      from = top;
    } else {
      for (std::size_t i = top; i < h; ++i) {
        if (!trimmed[i].empty() && prompts.prompt_line_is_user_prompt(trimmed[i], false)) {
          from = i;
          break;
        }
      }
    }
    for (std::size_t i = from; i < h; ++i) marked[i] = true;
  }

  // Rewrite pass.
  std::string out;
  out.reserve(text.size() + 64);
  bool changed = false;
  for (std::size_t i = 0; i < n; ++i) {
    std::string_view body = bodies[i];
    std::string_view s = trim_start(body);
    bool rewrite = marked[i] && !s.empty() && !s.starts_with(kPromptGlyph) && !prompts.strip_prompt_line_marker(s);
    if (rewrite) {
      out.append(body.substr(0, body.size() - s.size()));
      out.append(kPromptGlyph).push_back(' ');
      out.append(s);
      changed = true;
    } else {
      out.append(body);
    }
    if (pieces[i].ends_with('\n')) out.push_back('\n');
  }
  return changed ? out : std::string(text);
}

std::string commit_normalize_exchange(std::string_view text, const DocumentServices& services,
                                      const PromptLineServices& prompts) {
  std::string authority = strip_transient_markers(text, services);
  auto body_text = prompts.frontmatter_body_of(authority);
  if (!body_text) return authority;
  std::string_view body = *body_text;
  std::size_t front_len = authority.size() > body.size() ? authority.size() - body.size() : 0;
  auto components = parse_component_spans(services, body);
  if (!components) return authority;
  std::string out(authority.substr(0, front_len));
  std::size_t cursor = 0;
  bool changed = false;
  for (const auto& c : *components) {
    if (c.content_start < cursor) continue;
    out.append(body.substr(cursor, c.content_start - cursor));
    std::string_view content = component_content(body, c);
    if (c.name == "exchange") {
      std::string marked = mark_exchange_prompt_lines(content, prompts);
      changed = changed || marked != content;
      out.append(marked);
    } else {
      out.append(content);
    }
    out.append(body.substr(c.content_end, c.close_end - c.content_end));
    cursor = c.close_end;
  }
  out.append(body.substr(cursor));
  return changed ? out : authority;
}

std::optional<std::string> component_skeleton(std::string_view text, const DocumentServices& services) {
  auto components = parse_component_spans(services, text);
  if (!components) return std::nullopt;
  std::string out;
  std::size_t cursor = 0;
  for (const auto& c : *components) {
    if (c.content_start < cursor) continue;
    out.append(text.substr(cursor, c.content_start - cursor));
    out.append(text.substr(c.content_end, c.close_end - c.content_end));
    cursor = c.close_end;
  }
  out.append(text.substr(cursor));
  return out;
}

std::string normalized_trimmed_document(std::string_view text, const DocumentServices& services) {
  return std::string(trim(strip_transient_markers(text, services)));
}

}  // namespace tavrin::document
