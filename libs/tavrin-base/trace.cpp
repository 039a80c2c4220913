#include "tavrin-base/trace.hpp"

#include <atomic>

namespace tavrin::trace {
namespace {
std::atomic<Sink*> g_sink{nullptr};
}

std::string_view level_name(Level level) {
  switch (level) {
    case Level::kTrace: return "TRACE";
    case Level::kDebug: return "DEBUG";
    case Level::kInfo: return "INFO";
    case Level::kWarn: return "WARN";
    case Level::kError: return "ERROR";
  }
  return "INFO";
}

void install_sink(Sink* sink) {
  Sink* expected = nullptr;
  g_sink.compare_exchange_strong(expected, sink);
}

bool enabled(Level level, std::string_view target) {
  Sink* sink = g_sink.load(std::memory_order_acquire);
  return sink != nullptr && sink->enabled(level, target);
}

void event(Level level, std::string_view target, std::string_view message) {
  Sink* sink = g_sink.load(std::memory_order_acquire);
  if (sink != nullptr && sink->enabled(level, target)) sink->record(level, target, message);
}

}  // namespace tavrin::trace
