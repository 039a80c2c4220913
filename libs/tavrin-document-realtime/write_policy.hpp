#pragma once
// Pure checks on versions of a document's text that the realtime write path
// uses to tell an operator's edit from an agent's response.

#include <string_view>

namespace tavrin::document_realtime {

// True when the later text extends the earlier one by text that, trimmed, is
// neither empty, nor exactly "## Assistant", nor begins a response heading
// ("### Re:" or "#### Re:").
bool appends_non_heading_text(std::string_view earlier, std::string_view later);

}  // namespace tavrin::document_realtime
