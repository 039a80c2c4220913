#pragma once

namespace tavrin::app {

// The process entry: runs start-up and the dispatch, prints an error report
// when they fail, and returns the exit status.
int main_with_error_report(int argc, char** argv);

}  // namespace tavrin::app
