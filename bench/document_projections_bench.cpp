// Authority-text normalization and component authority hashes on a
// 10,000-line session document. Both run on every write.

#include <benchmark/benchmark.h>

#include <string>

#include "tavrin-document/code_blocks.hpp"
#include "tavrin-document/component_authority.hpp"
#include "tavrin-document/transient_markers.hpp"
#include "tavrin-document-services/document_services.hpp"

namespace {

using namespace tavrin::document;

// About 10,000 lines: frontmatter, a status, an exchange of many turns with
// prompts, responses and code blocks, and a backlog. A typical document
// carries its turn markers (in-progress prompt, HEAD suffix, no-pending
// comment) on the newest turn only; the dense one on every turn.
std::string session_document(bool dense) {
  std::string doc = "---\ntitle: bench\ntavrin_pipeline:\n  step: 3\n---\n# Session\n\n";
  doc += "<!-- agent:status patch=replace -->\nTop backlog item: #a1.\n<!-- /agent:status -->\n\n";
  doc += "<!-- agent:exchange patch=append -->\n";
  int lines = 0;
  for (int turn = 0; lines < 9800; ++turn) {
    bool marked = dense || lines + 23 >= 9800;
    doc += marked ? "\xe2\x9d\xaf \xf0\x9f\x9a\xa7 " : "\xe2\x9d\xaf ";
    doc += "please look at item " + std::to_string(turn) + " and fix it\n";
    doc += "### Re: item " + std::to_string(turn) + " \xe2\x80\x94 done" + (marked ? " (HEAD)\n\n" : "\n\n");
    for (int i = 0; i < 12; ++i) doc += "Response prose line " + std::to_string(i) + " with some words in it.\n";
    doc += "\n```cpp\nint main() { return 0; }  // (HEAD)\n```\n\n";
    doc += marked ? "done <!-- no-pending-capture -->\n\n" : "done\n\n";
    lines += 23;
  }
  doc += "<!-- agent:boundary:0123456789abcdef -->\n";
  doc += "<!-- /agent:exchange -->\n\n<!-- agent:backlog -->\n";
  for (int i = 0; i < 150; ++i) doc += "- [ ] [#a" + std::to_string(i) + "] backlog item\n";
  doc += "<!-- /agent:backlog -->\n";
  return doc;
}

const std::string& document(bool dense = false) {
  static const std::string typical = session_document(false);
  static const std::string marked = session_document(true);
  return dense ? marked : typical;
}

void BM_StripTransientMarkers(benchmark::State& state) {
  const auto services = default_document_services();
  for (auto _ : state) benchmark::DoNotOptimize(strip_transient_markers(document(), services));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}
BENCHMARK(BM_StripTransientMarkers)->Unit(benchmark::kMillisecond);

void BM_StripTransientMarkersMarkerDense(benchmark::State& state) {
  const auto services = default_document_services();
  for (auto _ : state) benchmark::DoNotOptimize(strip_transient_markers(document(true), services));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document(true).size()));
}
BENCHMARK(BM_StripTransientMarkersMarkerDense)->Unit(benchmark::kMillisecond);

void BM_ComponentAuthorityHashes(benchmark::State& state) {
  // Components parsed once: this measures the hashing, not the component
  // model's parser.
  const auto components = *parse_document_components(document());
  for (auto _ : state) benchmark::DoNotOptimize(component_authority_hashes_of(document(), components));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}
BENCHMARK(BM_ComponentAuthorityHashes)->Unit(benchmark::kMillisecond);

void BM_ComponentAuthorityHashesWithParse(benchmark::State& state) {
  // What a write pays: the component model's parse and the hashes.
  const auto services = default_document_services();
  for (auto _ : state) benchmark::DoNotOptimize(component_authority_hashes(document(), services));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}
BENCHMARK(BM_ComponentAuthorityHashesWithParse)->Unit(benchmark::kMillisecond);

void BM_CodeBlockRanges(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(code_block_ranges(document()));
}
BENCHMARK(BM_CodeBlockRanges)->Unit(benchmark::kMillisecond);

}  // namespace
