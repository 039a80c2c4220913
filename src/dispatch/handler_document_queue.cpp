#include "dispatch/handler_document_queue.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status claim_drain_owner_lease(const std::string&, const std::string&) {
  return std::unexpected(not_available_here());
}

Status release_drain_owner_lease(const std::string&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
