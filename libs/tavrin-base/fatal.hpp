#pragma once
// Fatal stops: broken invariants and misuse that the code treats as
// programming errors. A fatal stop hands one panic record to the installed
// hook (start-up installs the one that writes panic.log) and then ends the
// whole process with status 101, from whichever thread it was raised.

#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace tavrin {

inline constexpr int kPanicExitStatus = 101;

struct PanicInfo {
  std::string thread_name;              // "main", "<unnamed>" or the name given
  std::string location;                 // file:line:column
  std::optional<std::string> message;   // none for a payload that is not text
};

using PanicHook = void (*)(const PanicInfo&);

// Replaces the hook; the previous one is discarded and never called.
void set_panic_hook(PanicHook hook);

// Names the calling thread for panic lines and log records.
void set_current_thread_name(std::string name);

// "main" on the process's main thread, the given name, or "<unnamed>".
std::string current_thread_name();

// Runs the hook and ends the process with status 101.
[[noreturn]] void fatal_stop(std::string_view message,
                             std::source_location where = std::source_location::current());

// As fatal_stop, for a payload that carries no text.
[[noreturn]] void fatal_stop_without_message(std::string location);

// Builds the panic line "[tavrin][panic] thread '<name>' panicked at <location>: <message>".
std::string format_panic_line(const PanicInfo& info);

}  // namespace tavrin

// Checked invariant: stops with the message when the condition is false.
#define TAVRIN_CHECK(condition, message)                  \
  do {                                                     \
    if (!(condition)) ::tavrin::fatal_stop(message);       \
  } while (0)
