#include "tavrin-markdown-ast/utc_timestamp.hpp"

#include <fmt/format.h>

namespace tavrin::markdown_ast {

std::string format_utc_timestamp_seconds(std::uint64_t seconds) {
  std::uint64_t days = seconds / 86400;
  std::uint64_t of_day = seconds % 86400;
  // Civil-from-days over unsigned arithmetic, with the epoch moved to
  // 0000-03-01 so that leap days fall at the end of each year.
  std::uint64_t z = days + 719468;
  std::uint64_t era = z / 146097;
  std::uint64_t doe = z - era * 146097;
  std::uint64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::uint64_t year = yoe + era * 400;
  std::uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::uint64_t mp = (5 * doy + 2) / 153;
  std::uint64_t day = doy - (153 * mp + 2) / 5 + 1;
  std::uint64_t month = mp < 10 ? mp + 3 : mp - 9;
  if (month <= 2) ++year;
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", year, month, day, of_day / 3600,
                     of_day % 3600 / 60, of_day % 60);
}

std::string format_utc_timestamp(std::chrono::system_clock::time_point reading) {
  auto since = reading.time_since_epoch();
  if (since.count() < 0) return format_utc_timestamp_seconds(0);
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return format_utc_timestamp_seconds(static_cast<std::uint64_t>(seconds));
}

std::string utc_timestamp_now(const SystemClockReading& clock) {
  return format_utc_timestamp(clock());
}

}  // namespace tavrin::markdown_ast
