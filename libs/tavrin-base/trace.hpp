#pragma once
// Structured trace events. They cost one relaxed load while no sink is
// installed; start-up installs the debug-log sink when TAVRIN_LOG asks for it.

#include <string>
#include <string_view>

namespace tavrin::trace {

enum class Level { kTrace = 0, kDebug = 1, kInfo = 2, kWarn = 3, kError = 4 };

std::string_view level_name(Level level);

class Sink {
 public:
  virtual ~Sink() = default;
  virtual bool enabled(Level level, std::string_view target) const = 0;
  virtual void record(Level level, std::string_view target, std::string_view message) = 0;
};

// Installs the process-wide sink once; later calls are ignored. The sink
// must live until the process ends.
void install_sink(Sink* sink);

bool enabled(Level level, std::string_view target);
void event(Level level, std::string_view target, std::string_view message);

}  // namespace tavrin::trace

// Formats the message only when some sink wants the event.
#define TAVRIN_TRACE(level, target, message_expr)                                  \
  do {                                                                              \
    if (::tavrin::trace::enabled(level, target))                                    \
      ::tavrin::trace::event(level, target, message_expr);                          \
  } while (0)
