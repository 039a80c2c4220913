#pragma once
// Scrubs token-shaped secrets out of text before it is stored, hashed or
// shown: provider access tokens become "[REDACTED_<PROVIDER>]", and the value
// assigned to one of the well-known API-key variables becomes "[REDACTED]".

#include <string>
#include <string_view>

namespace tavrin::redact {

// A copy of `text` with every recognised secret replaced. Never fails; safe
// to call from any thread.
std::string redact_secrets(std::string_view text);

}  // namespace tavrin::redact
