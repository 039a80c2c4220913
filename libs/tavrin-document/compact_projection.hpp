#pragma once
// Text projections of exchange compaction: the summary block that records
// what was archived, the split at the boundary marker, inline transcripts
// ("## User" / "## Assistant"), the proof that compaction changed no opening
// marker outside the exchange, misplaced glyphs on compaction notices, and
// the order of two texts by their last compaction.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "tavrin-document/component_span.hpp"

namespace tavrin::document {

// The exchange component's section helpers (the component model's
// `split_exchange_sections`, `section_topic_titles`,
// `truncate_summary_text`, `collapse_whitespace`).
struct ExchangeSections {
  std::string preamble;
  std::vector<std::string> sections;
  std::string after_boundary;
};
struct ExchangeSummaryServices {
  std::function<ExchangeSections(std::string_view exchange_content)> split_exchange_sections;
  std::function<std::vector<std::string>(const std::vector<std::string>& sections)> section_topic_titles;
  std::function<std::string(std::string_view text)> truncate_summary_text;
  std::function<std::string(std::string_view text)> collapse_whitespace;
};

// "### Session Summary", the archive line and, when there is anything to
// say, a "Compacted content:" list of topics, prior summary and trailing
// prompt.
std::string build_compaction_summary(std::string_view document, std::string_view archive_path,
                                     const DocumentServices& services, const ExchangeSummaryServices& exchange);

// The lines before and after the first boundary marker line (boundary lines
// dropped), each line followed by "\n".
std::pair<std::string, std::string> partition_compaction_lines(std::string_view text);

// The first line longer than 19 bytes that begins with
// "<!-- agent:boundary:", without trailing white space.
std::optional<std::string> find_boundary_marker_line(std::string_view text);

struct InlineTurn {
  std::string user;
  std::string assistant;

  friend bool operator==(const InlineTurn&, const InlineTurn&) = default;
};

// User blocks directly followed by assistant blocks, outside backtick fences.
std::vector<InlineTurn> parse_inline_turns(std::string_view text);

// The text without its last `tail_len` bytes, then the archive note, the kept
// turns and an open "## User" heading. None when the cut would not fall on a
// character boundary or exceeds the text.
std::optional<std::string> render_compacted_inline_transcript(std::string_view text, std::size_t tail_len,
                                                              const std::vector<InlineTurn>& kept,
                                                              std::string_view archive_path,
                                                              std::size_t archived_exchanges);

using OpeningMarkerMap = std::map<std::string, std::string>;

// Name → exact opening marker text of every component except `exchange`
// (later components of a name win); empty when the components do not parse.
OpeningMarkerMap non_exchange_opening_markers(std::string_view text, const DocumentServices& services);

// The names present in both maps with different markers, in name order.
std::vector<std::tuple<std::string, std::string, std::string>> changed_opening_markers(const OpeningMarkerMap& a,
                                                                                      const OpeningMarkerMap& b);

// Trimmed lines that begin with "❯" and are compaction notices.
std::vector<std::string> find_glyph_compaction_notices(std::string_view text);

// The YYYYMMDD-HHMMSS stamp of the archive named by the exchange's summary.
std::optional<std::string> compaction_archive_stamp(std::string_view text, const DocumentServices& services);

// True when both texts have stamps and the second's is the later.
bool compacted_later(std::string_view first, std::string_view second, const DocumentServices& services);

}  // namespace tavrin::document
