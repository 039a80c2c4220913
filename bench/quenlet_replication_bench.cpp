// Replays of recorded editing histories through the text CRDT, beside the
// same replays into a plain gap buffer (the floor), and the sync wire's
// encode and decode throughput on a 2 MiB payload.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <random>

#include "heap_accounting.hpp"
#include "quenlet/editing_trace.hpp"
#include "quenlet/sync_wire.hpp"
#include "quenlet/text_crdt.hpp"


namespace {

using quenlet::trace::Trace;

const Trace& load(const std::string& name) {
  static std::map<std::string, Trace> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  std::string path;
  for (const char* up : {"/../shared/bench-data/", "/../../shared/bench-data/"}) {
    path = std::string(TAVRIN_SOURCE_DIR) + up + name;
    if (std::filesystem::exists(path)) break;
  }
  auto trace = quenlet::trace::load(path);
  if (!trace) {
    std::fprintf(stderr, "%s\n", trace.error().single_line().c_str());
    std::abort();
  }
  return cache.emplace(name, std::move(*trace)).first->second;
}

class GapBuffer {
 public:
  void insert(size_t pos, const std::u32string& text) {
    move_gap(pos);
    if (gap_end_ - gap_start_ < text.size()) grow(text.size());
    std::copy(text.begin(), text.end(), buf_.begin() + static_cast<ptrdiff_t>(gap_start_));
    gap_start_ += text.size();
  }
  void erase(size_t pos, size_t count) {
    move_gap(pos);
    gap_end_ = std::min(buf_.size(), gap_end_ + count);
  }
  std::string text() const {
    std::string out;
    for (size_t i = 0; i < buf_.size(); ++i)
      if (i < gap_start_ || i >= gap_end_) quenlet::append_utf8(out, buf_[i]);
    return out;
  }

 private:
  void move_gap(size_t pos) {
    if (pos < gap_start_) {
      size_t n = gap_start_ - pos;
      std::move_backward(buf_.begin() + static_cast<ptrdiff_t>(pos), buf_.begin() + static_cast<ptrdiff_t>(gap_start_),
                         buf_.begin() + static_cast<ptrdiff_t>(gap_end_));
      gap_start_ -= n;
      gap_end_ -= n;
    } else if (pos > gap_start_) {
      size_t n = pos - gap_start_;
      std::move(buf_.begin() + static_cast<ptrdiff_t>(gap_end_), buf_.begin() + static_cast<ptrdiff_t>(gap_end_ + n),
                buf_.begin() + static_cast<ptrdiff_t>(gap_start_));
      gap_start_ += n;
      gap_end_ += n;
    }
  }
  void grow(size_t need) {
    size_t tail = buf_.size() - gap_end_;
    size_t new_size = std::max(buf_.size() * 2, buf_.size() + need + 64);
    std::u32string next(new_size, U'\0');
    std::copy(buf_.begin(), buf_.begin() + static_cast<ptrdiff_t>(gap_start_), next.begin());
    std::copy(buf_.end() - static_cast<ptrdiff_t>(tail), buf_.end(), next.end() - static_cast<ptrdiff_t>(tail));
    gap_end_ = new_size - tail;
    buf_ = std::move(next);
  }
  std::u32string buf_;
  size_t gap_start_ = 0;
  size_t gap_end_ = 0;
};

size_t edit_count(const Trace& trace) {
  size_t n = 0;
  for (const auto& txn : trace.txns) n += txn.patches.size();
  return n;
}

void report_peak(benchmark::State& state, int64_t baseline, const Trace& trace) {
  state.counters["peak_MiB"] = static_cast<double>(bench_heap::g_peak.load() - baseline) / (1024.0 * 1024.0);
  state.counters["edits"] = static_cast<double>(edit_count(trace));
}

void BM_TextCrdtReplay(benchmark::State& state, const char* name) {
  const Trace& trace = load(name);
  int64_t baseline = 0;
  for (auto _ : state) {
    state.PauseTiming();
    baseline = bench_heap::g_live.load();
    bench_heap::g_peak.store(baseline);
    state.ResumeTiming();
    quenlet::TextCrdt crdt(1);
    quenlet::trace::replay_sequential(trace, crdt);
    state.PauseTiming();
    if (quenlet::text_crdt_to_string(crdt) != trace.end_content) state.SkipWithError("final text differs");
    state.ResumeTiming();
  }
  report_peak(state, baseline, trace);
}

void BM_GapBufferReplay(benchmark::State& state, const char* name) {
  const Trace& trace = load(name);
  // Decoding the inserted text is part of applying an edit.
  int64_t baseline = 0;
  for (auto _ : state) {
    state.PauseTiming();
    baseline = bench_heap::g_live.load();
    bench_heap::g_peak.store(baseline);
    state.ResumeTiming();
    GapBuffer buffer;
    for (const auto& txn : trace.txns) {
      for (const auto& patch : txn.patches) {
        if (patch.del > 0) buffer.erase(patch.pos, patch.del);
        if (!patch.ins.empty()) buffer.insert(patch.pos, quenlet::decode_utf8(patch.ins));
      }
    }
    state.PauseTiming();
    if (buffer.text() != trace.end_content) state.SkipWithError("final text differs");
    state.ResumeTiming();
  }
  report_peak(state, baseline, trace);
}

void BM_ConcurrentReplay(benchmark::State& state) {
  const Trace& trace = load("clownschool.json.gz");
  for (auto _ : state) {
    auto replicas = quenlet::trace::replay_concurrent(trace);
    state.PauseTiming();
    for (const auto& r : replicas)
      if (quenlet::text_crdt_to_string(r) != trace.end_content) state.SkipWithError("replica did not converge");
    state.ResumeTiming();
  }
}

quenlet::IpcMessage big_message() {
  std::mt19937 rng(1);
  quenlet::Bytes bytes(2 * 1024 * 1024);
  for (auto& b : bytes) b = static_cast<uint8_t>(rng());
  quenlet::Snapshot snapshot;
  snapshot.epoch = 1;
  snapshot.nodes.push_back(quenlet::NodeSnapshot{1, "bench.payload.v1", quenlet::NodeState::payload(std::move(bytes)),
                                                 quenlet::node_key_parse("bench/payload/v1").value()});
  snapshot.roots = {1};
  return quenlet::IpcMessage{std::move(snapshot)};
}

void BM_WireEncode2MiB(benchmark::State& state) {
  auto message = big_message();
  std::string out;
  for (auto _ : state) {
    out.clear();
    quenlet::wire_serialize_sync_message(message, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * 1024 * 1024);
  state.counters["json_MiB"] = static_cast<double>(out.size()) / (1024.0 * 1024.0);
}

void BM_WireDecode2MiB(benchmark::State& state) {
  std::string json;
  quenlet::wire_serialize_sync_message(big_message(), json);
  for (auto _ : state) {
    auto message = quenlet::wire_deserialize_sync_message(json);
    if (!message) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(message);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * 1024 * 1024);
}

}  // namespace

BENCHMARK_CAPTURE(BM_TextCrdtReplay, automerge_paper, "automerge-paper.json.gz")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GapBufferReplay, automerge_paper, "automerge-paper.json.gz")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextCrdtReplay, seph_blog1, "seph-blog1.json.gz")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GapBufferReplay, seph_blog1, "seph-blog1.json.gz")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConcurrentReplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WireEncode2MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WireDecode2MiB)->Unit(benchmark::kMillisecond);
