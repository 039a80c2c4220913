#pragma once
// The command-line parser: matches an argument vector against a command
// tree. It prints nothing itself; help, version and usage errors come back
// as an exit request holding the text, the stream and the status.

#include <string>
#include <variant>
#include <vector>

#include "cli/matches.hpp"
#include "cli/command_view.hpp"

namespace tavrin::cli {

struct ExitRequest {
  int status = 0;          // 0 for help and version, 2 for usage errors
  bool to_stdout = false;  // help and version go to standard output
  std::string text;        // ends with a line feed
};

using ParseOutcome = std::variant<Matches, ExitRequest>;

// argv[0] is the program path and is ignored.
ParseOutcome parse(const Command& root, const std::vector<std::string>& argv);

// The help page of the command at `path` (names below the root). `long_form`
// is what --help shows; -h and the help command show the short form.
std::string render_help(const Command& root, const std::vector<std::string_view>& path, bool long_form);

// A usage error in the parser's layout: "error: <message>", the usage line of
// the command at `path`, and the closing hint. Used for errors found after
// parsing (mapping the matches into records).
ExitRequest usage_error(const Command& root, const std::vector<std::string_view>& path,
                        const std::string& message);

}  // namespace tavrin::cli
