// The state fold: one document's state rebuilt from 10,000 and 100,000
// stored events (load, decode and fold, with the peak heap it takes), and
// the cost of one append through the supervisor appender, which opens the
// database each time at its default sync level.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "heap_accounting.hpp"
#include "tavrin-sqlite/state_db.hpp"
#include "tavrin-sqlite/state_events.hpp"
#include "tavrin-supervisor-io/state_event_log.hpp"
#include "tavrin-supervisor/state_fold.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tavrin::supervisor;

const std::string kDoc(64, 'd');

fs::path make_project() {
  std::string pattern = (fs::temp_directory_path() / "tavrin-fold-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  fs::create_directories(fs::path(pattern) / ".tavrin");
  return pattern;
}

void check(const auto& result) {
  if (!result) {
    std::fprintf(stderr, "%s\n", result.error().single_line().c_str());
    std::abort();
  }
}

// The facts of one turn cycle: preflight, checkpoint, capture, a deferred
// and converged write, the write, an editor patch, a queue head, the commit.
std::vector<StateFact> cycle_facts(int n) {
  std::string cycle = fmt::format("cycle-{}", n);
  std::string intent = fmt::format("intent-{}", n);
  std::string patch = fmt::format("patch-{}", n);
  std::string head = fmt::format("head-{}", n % 7);
  return {
      StateFact{PreflightStarted{.document_hash = kDoc, .cycle_id = cycle, .session_id = "session"}},
      StateFact{TurnIntentCheckpointed{.document_hash = kDoc, .cycle_id = cycle, .checkpoint_sequence = 1,
                                       .state_sha256 = std::string(64, 'a'), .state_json = R"({"turn":1})"}},
      StateFact{ResponseCaptured{.document_hash = kDoc, .cycle_id = cycle, .capture_id = "cap",
                                 .response_sha256 = std::string(64, 'b'),
                                 .response_body = "### Re: question\n\nAn answer of a few lines.\n"}},
      StateFact{DocumentWriteDeferred{.document_hash = kDoc, .intent_id = intent, .expected_hash = "e",
                                      .target_hash = "t", .target_content = "document text\n"}},
      StateFact{DocumentWriteConverged{.document_hash = kDoc, .intent_id = intent, .target_hash = "t",
                                       .source = "disk"}},
      StateFact{WriteApplied{.document_hash = kDoc, .cycle_id = cycle, .patch_id = patch}},
      StateFact{EditorPatchApplied{.document_hash = kDoc, .patch_id = patch, .actor_generation = 1}},
      StateFact{QueueHeadSelected{.document_hash = kDoc, .node_key = head, .prompt_text = "next"}},
      StateFact{QueueHeadCompleted{.document_hash = kDoc, .node_key = head}},
      StateFact{CommitObserved{.document_hash = kDoc, .cycle_id = cycle, .commit = "abc"}},
  };
}

// A project whose log holds `count` events of the one document.
fs::path make_seeded_project(int64_t count) {
  fs::path root = make_project();
  auto connection = tavrin::sqlite::open_and_init_state_db(root);
  check(connection);
  check(connection->execute_batch("BEGIN"));
  int64_t written = 0;
  for (int n = 0; written < count; ++n) {
    for (StateFact& fact : cycle_facts(n)) {
      if (written == count) break;
      StateEvent event{fmt::format("event-{}", written++), std::nullopt, std::move(fact)};
      check(tavrin::sqlite::insert_state_event(*connection, event, "serialize"));
    }
  }
  check(connection->execute_batch("COMMIT"));
  return root;
}

void BM_FoldDocumentFromDb(benchmark::State& state) {
  const int64_t events = state.range(0);
  fs::path root = make_seeded_project(events);
  double peak_mib = 0;
  for (auto _ : state) {
    int64_t baseline = bench_heap::restart_peak();
    auto projection = load_document_state_projection_from_db(root, kDoc);
    check(projection);
    benchmark::DoNotOptimize(projection);
    peak_mib = std::max(peak_mib, bench_heap::peak_mib_since(baseline));
  }
  state.counters["events"] = static_cast<double>(events);
  state.counters["peak_MiB"] = peak_mib;
  state.SetItemsProcessed(state.iterations() * events);
  fs::remove_all(root);
}
BENCHMARK(BM_FoldDocumentFromDb)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The fold alone, over events already decoded.
void BM_FoldDecodedEvents(benchmark::State& state) {
  const int64_t count = state.range(0);
  std::vector<StateEvent> events;
  for (int n = 0; static_cast<int64_t>(events.size()) < count; ++n)
    for (StateFact& fact : cycle_facts(n))
      if (static_cast<int64_t>(events.size()) < count)
        events.push_back(StateEvent{fmt::format("event-{}", events.size()), std::nullopt, std::move(fact)});
  for (auto _ : state) benchmark::DoNotOptimize(project_document_events(events, kDoc));
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FoldDecodedEvents)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AppendSupervisorStateEvent(benchmark::State& state) {
  fs::path root = make_project();
  check(tavrin::sqlite::open_and_init_state_db(root));
  int64_t i = 0;
  for (auto _ : state) {
    StateEvent event{fmt::format("append-{}", i++), std::nullopt,
                     StateFact{WriteApplied{.document_hash = kDoc, .cycle_id = "c"}}};
    check(append_supervisor_state_event(root, event));
  }
  fs::remove_all(root);
}
BENCHMARK(BM_AppendSupervisorStateEvent)->Unit(benchmark::kMicrosecond);

}  // namespace
