// State-event log: appending 10,000 events and loading one document's events.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tavrin-sqlite/state_db.hpp"
#include "tavrin-sqlite/state_events.hpp"

namespace {

using tavrin::sqlite::Connection;

std::filesystem::path make_project() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  std::filesystem::create_directories(std::filesystem::path(pattern) / ".tavrin");
  return pattern;
}

std::string payload(const std::string& event_id, const std::string& document) {
  return fmt::format(R"({{"event_id":"{}","fact":{{"type":"write_applied","document_hash":"{}","generation":1}}}})",
                     event_id, document);
}

Connection open(const std::filesystem::path& root) {
  auto connection = tavrin::sqlite::open_and_init_state_db(root);
  if (!connection) {
    std::fprintf(stderr, "%s\n", connection.error().single_line().c_str());
    std::abort();
  }
  return std::move(*connection);
}

// 10,000 appends on one open connection, each its own transaction, spread
// over ten documents (each insert computes its document's next version).
void BM_Append10000Events(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto root = make_project();
    Connection connection = open(root);
    state.ResumeTiming();
    for (int i = 0; i < 10000; ++i) {
      std::string id = fmt::format("e{}", i);
      std::string document = fmt::format("doc-{}", i % 10);
      auto inserted = tavrin::sqlite::insert_state_event_row(connection, id, document, "closeout", "write_applied",
                                                             payload(id, document));
      if (!inserted) std::abort();
    }
    state.PauseTiming();
    std::filesystem::remove_all(root);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Append10000Events)->Unit(benchmark::kMillisecond);

// The command path: every append opens the database on its own.
void BM_AppendDocumentStateEventWithOpen(benchmark::State& state) {
  auto root = make_project();
  (void)open(root);
  std::int64_t i = 0;
  for (auto _ : state) {
    std::string id = fmt::format("e{}", i++);
    tavrin::supervisor::StateEvent event{
        .event_id = id, .fact = tavrin::supervisor::WriteApplied{.document_hash = "doc", .cycle_id = "c"}};
    auto appended = tavrin::sqlite::append_document_state_event(root, event);
    if (!appended) std::abort();
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_AppendDocumentStateEventWithOpen)->Unit(benchmark::kMicrosecond);

// A project whose log holds 10,000 events over ten documents, plus
// `observations` authority observations of "doc-3".
std::filesystem::path make_seeded_project(int observations) {
  auto root = make_project();
  Connection connection = open(root);
  (void)connection.execute_batch("BEGIN");
  for (int i = 0; i < 10000; ++i) {
    std::string id = fmt::format("e{}", i);
    std::string document = fmt::format("doc-{}", i % 10);
    (void)tavrin::sqlite::insert_state_event_row(connection, id, document, "closeout", "write_applied",
                                                 payload(id, document));
  }
  for (int i = 0; i < observations; ++i) {
    std::string id = fmt::format("a{}", i);
    (void)tavrin::sqlite::insert_state_event_row(connection, id, "doc-3", "document", "document_authority_observed",
                                                 payload(id, "doc-3"));
  }
  (void)connection.execute_batch("COMMIT");
  return root;
}

// Loading one document's events from a log of 10,000 events over ten
// documents plus 5,000 authority observations of that document.
void BM_LoadOneDocumentEvents(benchmark::State& state) {
  auto root = make_seeded_project(5000);
  Connection connection = open(root);
  std::size_t rows = 0;
  for (auto _ : state) {
    auto loaded = tavrin::sqlite::select_document_cycle_events(connection, "doc-3");
    if (!loaded) std::abort();
    rows = loaded->size();
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["rows"] = static_cast<double>(rows);
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_LoadOneDocumentEvents)->Unit(benchmark::kMicrosecond);

// The same load through its own open, as a process without a controller does.
void BM_LoadOneDocumentEventsWithOpen(benchmark::State& state) {
  auto root = make_seeded_project(0);
  for (auto _ : state) {
    auto loaded = tavrin::sqlite::load_document_cycle_events_from_db(root, "doc-3");
    if (!loaded || !*loaded) std::abort();
    benchmark::DoNotOptimize(loaded);
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_LoadOneDocumentEventsWithOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
