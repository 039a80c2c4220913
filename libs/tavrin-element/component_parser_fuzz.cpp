// Fuzz target: the component parser, the markup diagnostics and the repairs
// must never crash, hang or break their own invariants on arbitrary bytes.
// Built and run by scripts/fuzz.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tavrin-element-boundary/boundary.hpp"
#include "tavrin-element/block_insert.hpp"
#include "tavrin-element/code_ranges.hpp"
#include "tavrin-element/component.hpp"
#include "tavrin-element/diagnostics.hpp"
#include "tavrin-element/repairs.hpp"

namespace {

[[noreturn]] void violated(const char* what) {
  std::fprintf(stderr, "invariant violated: %s\n", what);
  std::abort();
}

void check_ranges(const tavrin::element::CodeRanges& ranges, std::size_t size) {
  std::size_t last_end = 0;
  for (const auto& r : ranges) {
    if (r.start >= r.end || r.end > size) violated("code range outside the text");
    if (r.start < last_end) violated("code ranges overlap or are out of order");
    last_end = r.end;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace tavrin::element;

  check_ranges(find_code_ranges(text), size);

  auto parsed = parse_components(text);
  if (parsed) {
    std::size_t last_open = 0;
    for (const auto& c : *parsed) {
      if (!(c.open_start < c.open_end && c.open_end <= c.close_start && c.close_start < c.close_end &&
            c.close_end <= size)) {
        violated("component spans out of order");
      }
      if (c.open_start < last_open) violated("components out of document order");
      last_open = c.open_start;
      if (!is_valid_component_name(c.name)) violated("invalid name accepted");
    }
    if (!parsed->empty()) {
      const auto& c = parsed->front();
      (void)append_block_to_component(c, text, "### Re: x\n\nok\n");
      (void)insert_block_before_boundary(c, text, "### Re: x\n\nok\n", "ab12cd34");
    }
  } else {
    (void)parsed.error().message();
  }

  {
    auto stripped = tavrin::element_boundary::strip_boundary_markers_counted(text);
    if (stripped.text.size() > size) violated("marker removal grew the text");
    (void)tavrin::element_boundary::find_boundary_id_in_range(text, 0, size);
    (void)tavrin::element_boundary::split_exchange_sections(text);
  }

  (void)diagnose_component_markup(text);
  (void)find_plain_comment_spans(text);
  (void)repair_unterminated_boundary_markers(text);
  (void)repair_unterminated_exchange_close(text);
  (void)remove_orphan_terminator_lines(text);
  if (auto fixed = remove_stray_close_marker(text); fixed && diagnose_component_markup(*fixed)) {
    violated("stray-close repair left a diagnostic");
  }
  if (size <= 4096) {
    if (auto fixed = strip_duplicated_marker_tail(text); fixed && diagnose_component_markup(*fixed)) {
      violated("duplicated-tail repair left a diagnostic");
    }
  }
  return 0;
}
