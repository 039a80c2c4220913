#pragma once

namespace tavrin::app {

// Sets up the debug log when TAVRIN_LOG is set: a filter from its value and
// daily files debug.log.<YYYY-MM-DD> (UTC) in the nearest .tavrin/logs,
// written by a background thread through a bounded, lossy queue. Never fails.
void setup_debug_log();

}  // namespace tavrin::app
