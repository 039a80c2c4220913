#include "tavrin-document/compact_projection.hpp"

#include <algorithm>
#include <set>

#include "tavrin-document/text_lines.hpp"
#include "tavrin-document/transient_markers.hpp"

namespace tavrin::document {
namespace {

constexpr std::string_view kSummaryHeading = "### Session Summary";
constexpr std::string_view kCompactedContent = "Compacted content:";
constexpr std::string_view kArchiveLinePrefix = "*Compacted. Content archived to `";
constexpr std::string_view kPriorPrefix = "Prior summary/context:";
constexpr std::string_view kTrailingPrefix = "Trailing prompt/context:";

bool is_numbered_list_line(std::string_view line) {
  std::size_t d = 0;
  while (d < line.size() && line[d] >= '0' && line[d] <= '9') ++d;
  return d > 0 && d + 1 < line.size() && line[d] == '.' && white_space_prefix_len(line.substr(d + 1)) > 0;
}

bool is_stamp(std::string_view s) {
  if (s.size() != 15 || s[8] != '-') return false;
  for (std::size_t i = 0; i < 15; ++i)
    if (i != 8 && !(s[i] >= '0' && s[i] <= '9')) return false;
  return true;
}

std::optional<std::string> prior_summary_item(std::string_view preamble, const ExchangeSummaryServices& exchange) {
  const auto lines = ::tavrin::split_lines(preamble);
  bool has_summary = std::any_of(lines.begin(), lines.end(), [](auto l) { return trim(l) == kSummaryHeading; });
  if (has_summary) {
    std::vector<std::string> bullets;
    bool in_list = false;
    for (std::string_view line : lines) {
      std::string_view t = trim(line);
      if (t == kCompactedContent) {
        in_list = true;
        continue;
      }
      if (!in_list || t.empty() || !t.starts_with("- ")) continue;
      std::string_view text = trim(t.substr(2));
      if (text.starts_with(kPriorPrefix) || text.starts_with(kTrailingPrefix)) break;
      if (std::find(bullets.begin(), bullets.end(), text) == bullets.end()) bullets.emplace_back(text);
      if (bullets.size() == 3) break;
    }
    if (!bullets.empty()) {
      std::string joined = "prior compacted content: ";
      for (std::size_t i = 0; i < bullets.size(); ++i) joined += (i ? "; " : "") + bullets[i];
      return std::string(kPriorPrefix) + " " + exchange.truncate_summary_text(joined);
    }
  }
  std::vector<std::string> kept;
  for (std::string_view line : lines) {
    if (kept.size() == 3) break;
    std::string_view t = trim(line);
    if (t.empty() || t == kSummaryHeading || t == kCompactedContent) continue;
    if (t.size() > 32 && t.starts_with(kArchiveLinePrefix)) continue;
    if (t.starts_with("- Prior summary/context:") || t.starts_with("- Trailing prompt/context:")) continue;
    if (is_numbered_list_line(t)) continue;
    if (has_summary && t.starts_with("- ")) continue;
    while (t.starts_with("- ")) t = t.substr(2);
    std::string text(trim(t));
    if (std::find(kept.begin(), kept.end(), text) == kept.end()) kept.push_back(std::move(text));
  }
  std::string joined;
  for (const auto& k : kept) joined += (joined.empty() ? "" : " ") + k;
  std::string item = exchange.truncate_summary_text(exchange.collapse_whitespace(joined));
  if (!item.empty()) return std::string(kPriorPrefix) + " " + item;
  if (kept.empty() && !has_summary) {
    std::string all = exchange.truncate_summary_text(exchange.collapse_whitespace(preamble));
    if (!all.empty()) return std::string(kPriorPrefix) + " " + all;
  }
  return std::nullopt;
}

}  // namespace

std::string build_compaction_summary(std::string_view document, std::string_view archive_path,
                                     const DocumentServices& services, const ExchangeSummaryServices& exchange) {
  std::string out = std::string(kSummaryHeading) + "\n\n" + std::string(kArchiveLinePrefix) + std::string(archive_path) + "`*\n";
  auto components = parse_component_spans(services, document);
  if (!components) return out;
  const ComponentSpan* ex = first_component_named(*components, "exchange");
  if (ex == nullptr) return out;
  std::string_view content = component_content(document, *ex);
  ExchangeSections parts = exchange.split_exchange_sections(content);
  std::vector<std::string> items;

  auto titles = exchange.section_topic_titles(parts.sections);
  if (!titles.empty()) {
    std::string item = "Archived " + std::to_string(titles.size()) + " response topic(s): ";
    for (std::size_t i = 0; i < std::min<std::size_t>(titles.size(), 3); ++i) item += (i ? "; " : "") + titles[i];
    if (titles.size() >= 4) item += "; " + std::to_string(titles.size() - 3) + " more";
    items.push_back(std::move(item));
  }
  if (auto prior = prior_summary_item(trim(parts.preamble), exchange)) items.push_back(std::move(*prior));
  if (!trim(parts.after_boundary).empty())
    items.push_back(std::string(kTrailingPrefix) + " " +
                    exchange.truncate_summary_text(exchange.collapse_whitespace(parts.after_boundary)));
  if (items.empty() && !trim(content).empty())
    items.push_back(exchange.truncate_summary_text(exchange.collapse_whitespace(content)));
  if (!items.empty()) {
    out += "\n" + std::string(kCompactedContent) + "\n";
    for (const auto& item : items) out += "- " + item + "\n";
  }
  return out;
}

std::pair<std::string, std::string> partition_compaction_lines(std::string_view text) {
  std::pair<std::string, std::string> out;
  bool after = false;
  for (std::string_view line : ::tavrin::split_lines(text)) {
    if (line.starts_with(kBoundaryMarkerPrefix)) {
      after = true;
      continue;
    }
    (after ? out.second : out.first).append(line).push_back('\n');
  }
  return out;
}

std::optional<std::string> find_boundary_marker_line(std::string_view text) {
  for (std::string_view line : ::tavrin::split_lines(text))
    if (line.size() > 19 && line.starts_with(kBoundaryMarkerPrefix)) return std::string(trim_end(line));
  return std::nullopt;
}

std::vector<InlineTurn> parse_inline_turns(std::string_view text) {
  struct Block {
    bool user;
    std::string body;
  };
  std::vector<Block> blocks;
  bool fenced = false;
  for (std::string_view line : ::tavrin::split_lines(text)) {
    if (line.starts_with("```")) fenced = !fenced;
    if (!fenced && (line == "## User" || line == "## Assistant")) {
      blocks.push_back({line == "## User", {}});
      continue;
    }
    if (!blocks.empty()) blocks.back().body.append(line).push_back('\n');
  }
  std::vector<InlineTurn> turns;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i].user && i + 1 < blocks.size() && !blocks[i + 1].user) {
      turns.push_back({std::string(trim(blocks[i].body)), std::string(trim(blocks[i + 1].body))});
      ++i;
    }
  }
  return turns;
}

std::optional<std::string> render_compacted_inline_transcript(std::string_view text, std::size_t tail_len,
                                                              const std::vector<InlineTurn>& kept,
                                                              std::string_view archive_path,
                                                              std::size_t archived_exchanges) {
  if (tail_len > text.size()) return std::nullopt;
  std::size_t cut = text.size() - tail_len;
  if (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) return std::nullopt;
  std::string out(text.substr(0, cut));
  out += "*" + std::to_string(archived_exchanges) + " earlier exchange(s) archived to `" + std::string(archive_path) + "`*\n\n";
  for (const auto& turn : kept)
    out += "## User\n\n" + turn.user + "\n\n## Assistant\n\n" + turn.assistant + "\n\n";
  out += "## User\n\n";
  return out;
}

OpeningMarkerMap non_exchange_opening_markers(std::string_view text, const DocumentServices& services) {
  OpeningMarkerMap map;
  auto components = parse_component_spans(services, text);
  if (!components) return map;
  for (const auto& c : *components) {
    if (c.name == "exchange") continue;
    map[c.name] = std::string(text.substr(c.open_start, c.content_start - c.open_start));
  }
  return map;
}

std::vector<std::tuple<std::string, std::string, std::string>> changed_opening_markers(const OpeningMarkerMap& a,
                                                                                      const OpeningMarkerMap& b) {
  std::vector<std::tuple<std::string, std::string, std::string>> changed;
  for (const auto& [name, marker] : a) {
    auto it = b.find(name);
    if (it != b.end() && it->second != marker) changed.emplace_back(name, marker, it->second);
  }
  return changed;
}

std::vector<std::string> find_glyph_compaction_notices(std::string_view text) {
  std::vector<std::string> notices;
  for (std::string_view line : ::tavrin::split_lines(text)) {
    std::string_view t = trim(line);
    if (!t.starts_with(kPromptGlyph)) continue;
    std::string_view after = trim_start(t.substr(kPromptGlyph.size()));
    if ((after.size() > 9 && after.starts_with("*Compacted")) || after.find("Content archived to") != std::string_view::npos)
      notices.emplace_back(t);
  }
  return notices;
}

std::optional<std::string> compaction_archive_stamp(std::string_view text, const DocumentServices& services) {
  auto components = parse_component_spans(services, text);
  if (!components) return std::nullopt;
  const ComponentSpan* ex = first_component_named(*components, "exchange");
  if (ex == nullptr) return std::nullopt;
  bool after_heading = false;
  for (std::string_view line : ::tavrin::split_lines(component_content(text, *ex))) {
    std::string_view t = trim(line);
    if (!after_heading) {
      after_heading = t == kSummaryHeading;
      continue;
    }
    if (t.size() < 35 || !t.starts_with(kArchiveLinePrefix) || !t.ends_with("`*")) continue;
    std::string_view path = t.substr(kArchiveLinePrefix.size(), t.size() - kArchiveLinePrefix.size() - 2);
    std::string_view name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    if (name.size() < 19 || !name.ends_with(".md") || name[name.size() - 19] != '-') return std::nullopt;
    std::string_view stamp = name.substr(name.size() - 18, 15);
    if (!is_stamp(stamp)) return std::nullopt;
    return std::string(stamp);
  }
  return std::nullopt;
}

bool compacted_later(std::string_view first, std::string_view second, const DocumentServices& services) {
  auto a = compaction_archive_stamp(first, services);
  auto b = compaction_archive_stamp(second, services);
  return a && b && *b > *a;
}

}  // namespace tavrin::document
