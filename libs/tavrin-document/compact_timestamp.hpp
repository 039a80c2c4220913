#pragma once
// The compact UTC time stamp that names archive files and archive-index
// rows: year (at least four digits), month, day, "-", hour, minute, second,
// zero-padded and without other separators ("20260101-000000").

#include <cstdint>
#include <string>

namespace tavrin::document {

// Formats whole seconds since 1970-01-01T00:00:00Z (Gregorian calendar).
std::string format_utc_timestamp(std::uint64_t seconds);

}  // namespace tavrin::document
