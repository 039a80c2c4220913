#pragma once
// Dispatch rows that the dispatch answers itself, with no handler of
// another subsystem doing the work.

#include "tavrin-base/error.hpp"

namespace tavrin::app {

// `claims`: prints the project's claims log exactly as stored and empties it.
Status run_claims_row();

// `lib-path`: prints the path of the shared library beside the executable,
// or two notices and status 1 when it is missing.
Status run_lib_path_row();

}  // namespace tavrin::app
