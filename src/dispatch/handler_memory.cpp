#include "dispatch/handler_memory.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status memory_index_command(const memory::Index&) {
  return std::unexpected(not_available_here());
}

Status memory_search_command(const memory::Search&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
