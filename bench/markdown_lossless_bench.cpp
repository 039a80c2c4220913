// Parsing and building the lossless tree of a 10,000-line session document:
// the work every preflight and guard sweep does once per document.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "tavrin-markdown-ast/component_overlay.hpp"
#include "tavrin-markdown-ast/syntax_tree.hpp"
#include "tavrin-markdown-lossless/lossless_tree.hpp"

namespace {

// A session document of `lines` lines: frontmatter, a status component, a
// long backlog and queue, and an exchange with prompts, responses and code.
std::string session_document(int lines) {
  std::string doc = "---\nsession: bench\nagent: claude\n---\n# Bench session\n\n";
  doc += "<!-- agent:status -->\nState: working\n<!-- /agent:status -->\n\n";
  int n = 8;
  int i = 0;
  while (n < lines) {
    doc += "<!-- agent:backlog -->\n";
    for (int k = 0; k < 40; ++k, ++i)
      doc += "- [ ] [#b" + std::to_string(i) + "] task number " + std::to_string(i) + " with some words\n";
    doc += "<!-- /agent:backlog -->\n\n<!-- agent:queue -->\n---\n[#q" + std::to_string(i) +
           "] a queued prompt\nover two lines\n---\n- plain queue item\n<!-- /agent:queue -->\n\n";
    doc += "<!-- agent:exchange -->\n";
    for (int k = 0; k < 5; ++k) {
      doc += "❯ please run tests for part " + std::to_string(k) + "\n\n### Re: part " + std::to_string(k) +
             "\nI ran them.\n\n```text\n<!-- agent:fake -->\n- [ ] [#zz] not an item\n```\n\n";
    }
    doc += "<!-- /agent:exchange -->\n\n";
    n += 40 + 2 + 10 + 5 * 10 + 3;
  }
  return doc;
}

const std::string& document() {
  static const std::string doc = session_document(10000);
  return doc;
}

void BM_ParseCodeRanges(benchmark::State& state) {
  const auto& doc = document();
  for (auto _ : state) benchmark::DoNotOptimize(tavrin::markdown_ast::markdown_code_ranges(doc));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_ParseCodeRanges)->Unit(benchmark::kMillisecond);

void BM_ComponentOverlay(benchmark::State& state) {
  const auto& doc = document();
  for (auto _ : state) benchmark::DoNotOptimize(tavrin::markdown_ast::build_component_overlay(doc));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_ComponentOverlay)->Unit(benchmark::kMillisecond);

void BM_ParseAndBuildLosslessTree(benchmark::State& state) {
  const auto& doc = document();
  for (auto _ : state) {
    auto tree = tavrin::markdown_lossless::build_lossless_tree(doc);
    benchmark::DoNotOptimize(tree.live_node_count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
  state.counters["lines"] = static_cast<double>(std::count(doc.begin(), doc.end(), '\n'));
}
BENCHMARK(BM_ParseAndBuildLosslessTree)->Unit(benchmark::kMillisecond);

void BM_RoundTripAudit(benchmark::State& state) {
  const auto& doc = document();
  for (auto _ : state) benchmark::DoNotOptimize(tavrin::markdown_lossless::lossless_roundtrip_matches(doc, "bench"));
}
BENCHMARK(BM_RoundTripAudit)->Unit(benchmark::kMillisecond);

}  // namespace
