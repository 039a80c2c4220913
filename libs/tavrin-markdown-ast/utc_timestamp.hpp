#pragma once
// The UTC time stamp that records written by other parts carry:
// "YYYY-MM-DDTHH:MM:SSZ". The clock is passed in, so this stays pure.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace tavrin::markdown_ast {

using SystemClockReading = std::function<std::chrono::system_clock::time_point()>;

// Formats a clock reading; fractions of a second are cut off and readings
// before 1970 give the epoch.
std::string format_utc_timestamp(std::chrono::system_clock::time_point reading);

// Formats whole seconds since 1970-01-01T00:00:00Z.
std::string format_utc_timestamp_seconds(std::uint64_t seconds);

// Reads the given clock (the caller passes std::chrono::system_clock::now)
// and formats the reading.
std::string utc_timestamp_now(const SystemClockReading& clock);

}  // namespace tavrin::markdown_ast
