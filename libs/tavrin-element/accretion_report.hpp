#pragma once
// The assessment of how much context a long session has accreted: counts of
// its signals, a verdict and the reasons and guidance lines behind it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::element {

enum class AccretionLevel { Healthy = 0, Warn = 1, Block = 2 };

// "healthy", "warn" or "block".
constexpr std::string_view accretion_level_name(AccretionLevel level) {
  switch (level) {
    case AccretionLevel::Healthy: return "healthy";
    case AccretionLevel::Warn: return "warn";
    case AccretionLevel::Block: return "block";
  }
  return "healthy";
}

struct SessionAccretionReport {
  AccretionLevel level = AccretionLevel::Healthy;
  std::uint64_t exchange_lines = 0;
  std::uint64_t response_sections = 0;
  std::uint64_t recent_committed_cycles = 0;
  std::uint64_t recent_noop_closeouts = 0;
  std::uint64_t recent_restart_count = 0;
  std::uint64_t recent_session_loss_count = 0;
  bool startup_miss_active = false;
  std::uint8_t clear_threshold = 0;
  std::vector<std::string> reasons;
  std::vector<std::string> guidance;
  friend bool operator==(const SessionAccretionReport&, const SessionAccretionReport&) = default;
};

}  // namespace tavrin::element
