// State facts: reading 100,000 stored events of mixed kinds back into typed
// facts (no fold), with the heap allocations each one costs.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "tavrin-supervisor/state_fact.hpp"

namespace {

std::atomic<size_t> allocations{0};

}  // namespace

// Every heap allocation of the program is counted. (GCC takes the malloc and
// free pairs below for a mismatch with new and delete.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace tavrin::supervisor;

constexpr size_t kEvents = 100'000;

std::string hex(size_t seed) { return fmt::format("{:064x}", seed * 0x9E3779B97F4A7C15ull); }

// A fact of one of eight common kinds, as the turn cycle records them.
StateFact sample(size_t i) {
  const std::string document = hex(i % 16);
  switch (i % 8) {
    case 0:
      return StateFact{PreflightStarted{document, fmt::format("cycle-{}", i), "session-1", true}};
    case 1:
      return StateFact{ResponseCaptured{document, fmt::format("cycle-{}", i), fmt::format("capture-{}", i), hex(i),
                                        "The agent's answer, a few lines long.\nSecond line.", std::nullopt,
                                        std::nullopt, hex(i + 1), hex(i + 2), std::nullopt}};
    case 2:
      return StateFact{WriteApplied{document, fmt::format("cycle-{}", i), std::nullopt, hex(i), hex(i + 3)}};
    case 3:
      return StateFact{CommitObserved{document, fmt::format("cycle-{}", i), "3f2a9c1b", hex(i), std::nullopt}};
    case 4:
      return StateFact{DocumentDiskWriteObserved{document, 1'700'000'000'000'000 + i, 4096, hex(i),
                                                 "6f1c2a7e-0b1d-4c6e-9a55-3c1d2b4e5f60", "agent"}};
    case 5:
      return StateFact{QueueWorklistProjected{
          document,
          hex(i),
          {{QueueWorklistEntryKind::kPrompt, "Fix the flaky test", "queue:entry:0:abc", "t-12", true}},
          true,
          3}};
    case 6:
      return StateFact{RouteReadinessObserved{document, i, RouteReadinessEvent::kDispatchProven}};
    default:
      return StateFact{EditorPatchRejected{document, fmt::format("patch-{}", i), 7, "stale_generation"}};
  }
}

const std::vector<std::string>& stored_events() {
  static const std::vector<std::string> events = [] {
    std::vector<std::string> out;
    out.reserve(kEvents);
    for (size_t i = 0; i < kEvents; ++i) {
      auto text = serialize_state_event(StateEvent{fmt::format("event-{}", i), std::nullopt, sample(i)});
      if (!text) std::abort();
      out.push_back(std::move(*text));
    }
    return out;
  }();
  return events;
}

void BM_ReadStoredFacts(benchmark::State& state) {
  const auto& events = stored_events();
  size_t bytes = 0;
  for (const auto& text : events) bytes += text.size();
  size_t allocated = 0;
  for (auto _ : state) {
    size_t before = allocations.load(std::memory_order_relaxed);
    for (const auto& text : events) {
      auto event = read_state_event(text);
      if (!event) std::abort();
      benchmark::DoNotOptimize(event);
    }
    allocated += allocations.load(std::memory_order_relaxed) - before;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * events.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["allocs_per_fact"] =
      static_cast<double>(allocated) / static_cast<double>(state.iterations() * events.size());
}
BENCHMARK(BM_ReadStoredFacts)->Unit(benchmark::kMillisecond);

void BM_WriteFacts(benchmark::State& state) {
  std::vector<StateEvent> events;
  for (size_t i = 0; i < 10'000; ++i) events.push_back(StateEvent{fmt::format("event-{}", i), std::nullopt, sample(i)});
  for (auto _ : state)
    for (const auto& event : events) benchmark::DoNotOptimize(serialize_state_event(event));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * events.size()));
}
BENCHMARK(BM_WriteFacts)->Unit(benchmark::kMillisecond);

}  // namespace
