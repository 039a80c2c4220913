#include "tavrin-supervisor/supervisor_record_epoch.hpp"

#include <fmt/format.h>

#include <charconv>
#include <limits>
#include <optional>

namespace tavrin::supervisor {

namespace {

constexpr std::string_view kEpochSeparator = ":epoch-";
constexpr uint64_t kMaxEpoch = std::numeric_limits<uint64_t>::max();

// The epoch of an id of the record, or none for any other id. Digits beyond
// the 64-bit range read as the largest epoch.
std::optional<uint64_t> recorded_epoch(std::string_view event_id, std::string_view prefix,
                                       std::string_view document_hash) {
  if (!event_id.starts_with(prefix)) return std::nullopt;
  event_id.remove_prefix(prefix.size());
  if (!event_id.starts_with(document_hash)) return std::nullopt;
  event_id.remove_prefix(document_hash.size());
  if (!event_id.starts_with(kEpochSeparator)) return std::nullopt;
  event_id.remove_prefix(kEpochSeparator.size());
  if (event_id.empty()) return std::nullopt;
  for (char c : event_id)
    if (c < '0' || c > '9') return std::nullopt;
  uint64_t epoch = 0;
  auto [end, error] = std::from_chars(event_id.data(), event_id.data() + event_id.size(), epoch);
  if (error == std::errc::result_out_of_range) return kMaxEpoch;
  return epoch;
}

}  // namespace

std::string supervisor_record_event_id(std::string_view prefix, std::string_view document_hash, uint64_t epoch) {
  return fmt::format("{}{}{}{}", prefix, document_hash, kEpochSeparator, epoch);
}

uint64_t next_supervisor_record_epoch(const std::vector<StateEvent>& events, std::string_view prefix,
                                      std::string_view document_hash) {
  uint64_t highest = count_document_state_events(events, document_hash);
  for (const StateEvent& event : events)
    if (auto epoch = recorded_epoch(event.event_id, prefix, document_hash)) highest = std::max(highest, *epoch);
  return highest == kMaxEpoch ? highest : highest + 1;
}

}  // namespace tavrin::supervisor
