#pragma once

namespace tavrin::app {

// Prints one warning line on standard error when a newer release exists.
// Uses the per-user version cache (fresh for a day) and otherwise asks the
// release endpoint. Never fails and never prints anything else.
void check_for_update();

}  // namespace tavrin::app
