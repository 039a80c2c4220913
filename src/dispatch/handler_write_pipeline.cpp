#include "dispatch/handler_write_pipeline.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status run_write_or_finalize(const WriteArgs&, WriteEntry, std::optional<LintLevel>, StdinReader) {
  return std::unexpected(not_available_here());
}

Status response_checkpoint(const std::string&, const std::string&) {
  return std::unexpected(not_available_here());
}

Status salient_response_checkpoint(const std::string&, const std::string&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
