#pragma once
// Scheduling tokens written inline in item text: "not-before=YYYY-MM-DD"
// and "after=<ids>". The tokens stay part of the text; these only read them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::backlog {

// Days since 1970-01-01 in the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day);
std::optional<std::int64_t> parse_not_before_token(std::string_view text);
std::vector<std::string> parse_after_token(std::string_view text);

}  // namespace tavrin::backlog
