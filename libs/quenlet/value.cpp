#include "quenlet/value.hpp"

#include <cstdio>

namespace quenlet {

std::string to_string(const TypeId& id) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "TypeId(0x%016llx%016llx)", static_cast<unsigned long long>(id.hi),
                static_cast<unsigned long long>(id.lo));
  return buffer;
}

std::string slot_id_debug(NodeId id) { return "SlotId(" + std::to_string(id) + ")"; }

std::string slot_id_debug_pretty(NodeId id) { return "SlotId(\n    " + std::to_string(id) + ",\n)"; }

std::string circular_dependency_message(NodeId slot) {
  return "quenlet: circular dependency detected at slot " + slot_id_debug(slot) +
         "; a computed/memo slot depends on itself (directly or transitively) and would recompute "
         "infinitely. Break the cycle (e.g. via a base case or an untracked read).";
}

}  // namespace quenlet
