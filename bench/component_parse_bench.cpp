// parse_components and find_code_ranges over a 10,000-line session document.

#include <benchmark/benchmark.h>

#include <string>

#include "tavrin-element/code_ranges.hpp"
#include "tavrin-element/component.hpp"
#include "tavrin-element/diagnostics.hpp"

namespace {

std::string make_document(int lines_wanted) {
  std::string doc = "---\ntitle: bench\n---\n# Session\n\n<!-- agent:status -->\nactive\n<!-- /agent:status -->\n\n";
  doc += "<!-- agent:exchange patch=append -->\n";
  int lines = 12;
  int turn = 0;
  while (lines < lines_wanted - 12) {
    ++turn;
    doc += "\u276F Please look at `parse_components` and the \"quoted <!-- agent:x -->\" case " +
           std::to_string(turn) + "\n\n### Re: turn " + std::to_string(turn) +
           "\n\nChecked the parser; see `<!-- /agent:exchange -->` in the docs.\n\n```md\n<!-- agent:example -->\n"
           "text\n<!-- /agent:example -->\n```\n\n- item one\n- item two with `code`\n\n";
    lines += 16;
  }
  doc += "<!-- agent:boundary:3f2a9c1b -->\n<!-- /agent:exchange -->\n\n<!-- agent:backlog -->\n";
  for (int i = 0; i < 8; ++i) doc += "- [ ] [#b" + std::to_string(i) + "] task\n";
  doc += "<!-- /agent:backlog -->\n";
  return doc;
}

const std::string& document() {
  static const std::string doc = make_document(10000);
  return doc;
}

void BM_FindCodeRanges(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tavrin::element::find_code_ranges(document()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document().size()));
}
BENCHMARK(BM_FindCodeRanges)->Unit(benchmark::kMillisecond);

void BM_ParseComponents(benchmark::State& state) {
  for (auto _ : state) {
    auto parsed = tavrin::element::parse_components(document());
    if (!parsed || parsed->size() != 3) state.SkipWithError("unexpected parse");
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document().size()));
}
BENCHMARK(BM_ParseComponents)->Unit(benchmark::kMillisecond);

void BM_DiagnoseComponentMarkup(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tavrin::element::diagnose_component_markup(document()));
}
BENCHMARK(BM_DiagnoseComponentMarkup)->Unit(benchmark::kMillisecond);

}  // namespace
