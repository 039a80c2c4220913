#pragma once
// Heap accounting for a benchmark executable: replaces the global operator
// new and delete so a benchmark can report the peak memory it held. Include
// it in exactly one file of the executable (each benchmark is one file).

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench_heap {
inline std::atomic<int64_t> g_live{0};
inline std::atomic<int64_t> g_peak{0};
inline void note_alloc(size_t n) {
  int64_t live = g_live.fetch_add(static_cast<int64_t>(n)) + static_cast<int64_t>(n);
  int64_t peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
}
// Starts a new peak measurement from what is live now; returns that level.
inline int64_t restart_peak() {
  int64_t live = g_live.load();
  g_peak.store(live);
  return live;
}
inline double peak_mib_since(int64_t baseline) {
  return static_cast<double>(g_peak.load() - baseline) / (1024.0 * 1024.0);
}
}  // namespace bench_heap

void* operator new(size_t n) {
  void* p = std::malloc(n + 16);
  if (!p) throw std::bad_alloc();
  *static_cast<size_t*>(p) = n;
  bench_heap::note_alloc(n);
  return static_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  char* base = static_cast<char*>(p) - 16;
  bench_heap::g_live.fetch_sub(static_cast<int64_t>(*reinterpret_cast<size_t*>(base)));
  std::free(base);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }
