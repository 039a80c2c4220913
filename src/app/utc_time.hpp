#pragma once
// UTC dates and time stamps for log lines and file names.

#include <chrono>
#include <string>

namespace tavrin::app {

// "2026-03-01"
std::string utc_date(std::chrono::system_clock::time_point when);

// "2026-03-01T12:34:56.123456Z"
std::string utc_timestamp_micros(std::chrono::system_clock::time_point when);

}  // namespace tavrin::app
