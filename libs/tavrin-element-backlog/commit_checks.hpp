#pragma once
// Checks the commit makes on a document before closing it.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"

namespace tavrin::backlog {

// The ids of `reaped_ids` (written without "#") that stand again as items
// not done in the document's tracked lists: unique, in ascending byte order.
// An empty set answers at once without parsing; a component markup problem
// is the error.
Result<std::vector<std::string>> reintroduced_reaped_ids(std::string_view document_text,
                                                         const std::set<std::string>& reaped_ids);

}  // namespace tavrin::backlog
