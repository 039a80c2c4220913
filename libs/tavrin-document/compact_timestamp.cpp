#include "tavrin-document/compact_timestamp.hpp"

#include <fmt/format.h>

namespace tavrin::document {

std::string format_utc_timestamp(std::uint64_t seconds) {
  const std::uint64_t days = seconds / 86400;
  const std::uint64_t of_day = seconds % 86400;
  // Civil date from a day count in closed form (the year-by-year walk gives
  // the same date but takes time proportional to the year for large inputs).
  // Counting from 0000-03-01 puts each leap day at the end of its year.
  const std::uint64_t z = days + 719468;
  const std::uint64_t era = z / 146097;
  const std::uint64_t doe = z - era * 146097;
  const std::uint64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::uint64_t year = yoe + era * 400;
  const std::uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::uint64_t mp = (5 * doy + 2) / 153;
  const std::uint64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::uint64_t month = mp < 10 ? mp + 3 : mp - 9;
  if (month <= 2) ++year;
  return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", year, month, day, of_day / 3600, of_day % 3600 / 60,
                     of_day % 60);
}

}  // namespace tavrin::document
