// Coverage for fuzz targets built by g++. GCC's -fsanitize-coverage=trace-pc
// calls __sanitizer_cov_trace_pc on every edge, which today's libFuzzer no
// longer reads: this maps the caller's address onto 8-bit counters that it
// registers with libFuzzer. The runtime's own empty definition of that
// callback is weakened when the build copies the runtime, so this definition wins.
// Compiled without coverage, or every call would recurse.

#include <cstdint>

extern "C" void __sanitizer_cov_8bit_counters_init(std::uint8_t* start, std::uint8_t* stop);

namespace {

constexpr std::uintptr_t kCounters = 1 << 16;
std::uint8_t counters[kCounters];

__attribute__((constructor)) void register_counters() {
  __sanitizer_cov_8bit_counters_init(counters, counters + kCounters);
}

}  // namespace

extern "C" void __sanitizer_cov_trace_pc() {
  auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  ++counters[(pc ^ (pc >> 12)) & (kCounters - 1)];
}

// GCC also traces floating-point comparisons, which libFuzzer does not take.
extern "C" void __sanitizer_cov_trace_cmpf(float, float) {}
extern "C" void __sanitizer_cov_trace_cmpd(double, double) {}
