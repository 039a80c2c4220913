#pragma once

namespace tavrin::app {

// Makes every fatal stop, and every exception that escapes to the runtime,
// write one panic line to the nearest project's .tavrin/logs/panic.log and
// to standard error before the process ends with status 101.
void install_panic_log();

}  // namespace tavrin::app
