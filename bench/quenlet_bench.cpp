// Hot paths of the reactive contexts: slot reads (fresh and after a change),
// a cell write propagating through a chain of 1,000 slots, and an update of
// every member of a 10,000-member family.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "quenlet/context.hpp"
#include "quenlet/thread_safe.hpp"
#include "quenlet/thread_safe_reactive_family.hpp"

namespace quenlet {
namespace {

void BM_ThreadSafeSlotReadFresh(benchmark::State& state) {
  const auto holder = static_cast<SlotHolder>(state.range(0));
  ThreadSafeContext ctx;
  auto cell = ctx.new_cell<std::uint64_t>(21);
  auto slot = ctx.new_slot<std::uint64_t>([cell](const ThreadSafeContext& c) { return c.get(cell) * 2; },
                                          SlotEquality::Value, holder);
  benchmark::DoNotOptimize(ctx.get_slot(slot));
  for (auto _ : state) benchmark::DoNotOptimize(ctx.get_slot(slot));
  state.SetLabel(holder == SlotHolder::Locked ? "locked" : holder == SlotHolder::Swap ? "swap" : "inline");
}
BENCHMARK(BM_ThreadSafeSlotReadFresh)->Arg(0)->Arg(1)->Arg(2);

// Each iteration changes the cell and reads the slot, which recomputes.
void BM_ThreadSafeSlotReadStale(benchmark::State& state) {
  ThreadSafeContext ctx;
  auto cell = ctx.new_cell<std::uint64_t>(0);
  auto slot = ctx.new_slot<std::uint64_t>([cell](const ThreadSafeContext& c) { return c.get(cell) * 2; });
  std::uint64_t i = 0;
  for (auto _ : state) {
    ctx.set(cell, ++i);
    benchmark::DoNotOptimize(ctx.get_slot(slot));
  }
}
BENCHMARK(BM_ThreadSafeSlotReadStale);

void BM_ContextSlotReadFresh(benchmark::State& state) {
  Context ctx;
  auto cell = ctx.new_cell<std::uint64_t>(21);
  auto slot = ctx.new_slot<std::uint64_t>([cell](ReaderHandle h) { return h.read(cell) * 2; });
  benchmark::DoNotOptimize(ctx.read_value(slot));
  for (auto _ : state) benchmark::DoNotOptimize(ctx.read_value(slot));
}
BENCHMARK(BM_ContextSlotReadFresh);

void BM_ContextSlotReadStale(benchmark::State& state) {
  Context ctx;
  auto cell = ctx.new_cell<std::uint64_t>(0);
  auto slot = ctx.new_slot<std::uint64_t>([cell](ReaderHandle h) { return h.read(cell) * 2; });
  std::uint64_t i = 0;
  for (auto _ : state) {
    ctx.set_cell(cell, ++i);
    benchmark::DoNotOptimize(ctx.read_value(slot));
  }
}
BENCHMARK(BM_ContextSlotReadStale);

constexpr int kChain = 1000;

// kChain slots, each one more than the one before, the first reading `head`.
std::vector<SlotId<std::uint64_t>> thread_safe_chain(ThreadSafeContext& ctx, CellId<std::uint64_t> head) {
  std::vector<SlotId<std::uint64_t>> chain;
  chain.push_back(ctx.new_slot<std::uint64_t>([head](const ThreadSafeContext& c) { return c.get(head) + 1; }));
  for (int i = 1; i < kChain; ++i) {
    auto prev = chain.back();
    chain.push_back(ctx.new_slot<std::uint64_t>([prev](const ThreadSafeContext& c) { return c.get_slot(prev) + 1; }));
  }
  return chain;
}

// Write the head cell, then read the tail: marks and recomputes 1,000 slots.
void BM_ThreadSafeChainWriteAndRead(benchmark::State& state) {
  ThreadSafeContext ctx;
  auto head = ctx.new_cell<std::uint64_t>(0);
  const auto chain = thread_safe_chain(ctx, head);
  benchmark::DoNotOptimize(ctx.get_slot(chain.back()));
  std::uint64_t v = 0;
  for (auto _ : state) {
    ctx.set(head, ++v);
    benchmark::DoNotOptimize(ctx.get_slot(chain.back()));
  }
}
BENCHMARK(BM_ThreadSafeChainWriteAndRead)->Unit(benchmark::kMicrosecond);

// The write alone: the marking walk over the 1,000 slots (each iteration
// re-reads the tail first so that every write finds the chain fresh).
void BM_ThreadSafeChainWriteOnly(benchmark::State& state) {
  ThreadSafeContext ctx;
  auto head = ctx.new_cell<std::uint64_t>(0);
  const auto chain = thread_safe_chain(ctx, head);
  std::uint64_t v = 0;
  for (auto _ : state) {
    state.PauseTiming();
    benchmark::DoNotOptimize(ctx.get_slot(chain.back()));
    state.ResumeTiming();
    ctx.set(head, ++v);
  }
}
BENCHMARK(BM_ThreadSafeChainWriteOnly)->Unit(benchmark::kMicrosecond);

void BM_ContextChainWriteAndRead(benchmark::State& state) {
  Context ctx;
  auto head = ctx.new_cell<std::uint64_t>(0);
  std::vector<SlotId<std::uint64_t>> chain;
  chain.push_back(ctx.new_slot<std::uint64_t>([head](ReaderHandle h) { return h.read(head) + 1; }));
  for (int i = 1; i < kChain; ++i) {
    auto prev = chain.back();
    chain.push_back(ctx.new_slot<std::uint64_t>([prev](ReaderHandle h) { return h.read(prev) + 1; }));
  }
  benchmark::DoNotOptimize(ctx.read_value(chain.back()));
  std::uint64_t v = 0;
  for (auto _ : state) {
    ctx.set_cell(head, ++v);
    benchmark::DoNotOptimize(ctx.read_value(chain.back()));
  }
}
BENCHMARK(BM_ContextChainWriteAndRead)->Unit(benchmark::kMicrosecond);

// Every member of a 10,000-member family gets a new value inside one batch;
// a slot that sums the family is read afterwards.
void BM_FamilyUpdate10000(benchmark::State& state) {
  constexpr int kMembers = 10000;
  ThreadSafeContext ctx;
  ReactiveFamily<std::string, std::uint64_t> family(ctx);
  std::vector<std::string> keys;
  for (int i = 0; i < kMembers; ++i) {
    keys.push_back("doc-" + std::to_string(i));
    family.set_member(ctx, keys.back(), 0);
  }
  auto total = ctx.new_slot<std::uint64_t>([&family](const ThreadSafeContext& c) {
    std::uint64_t sum = 0;
    for (const auto& k : family.ordered_keys(c)) sum += *family.get_member(c, k);
    return sum;
  });
  benchmark::DoNotOptimize(ctx.get_slot(total));
  std::uint64_t v = 0;
  for (auto _ : state) {
    ++v;
    {
      auto batch = ctx.begin_batch();
      for (const auto& k : keys) family.set_member(ctx, k, v);
    }
    benchmark::DoNotOptimize(ctx.get_slot(total));
  }
}
BENCHMARK(BM_FamilyUpdate10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quenlet
