#pragma once
// The debug log's filter: comma-separated directives, each a level
// ("debug"), a target ("tavrin::sync"), or both ("tavrin::sync=trace"),
// optionally with a span selector in brackets after the target.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/trace.hpp"

namespace tavrin::app {

class LogFilter {
 public:
  // Parses a filter value. An empty value enables nothing; a value with any
  // directive that does not parse is refused as a whole.
  static std::optional<LogFilter> parse(std::string_view value);

  // The filter used when the value does not parse: everything at debug and above.
  static LogFilter fallback();

  bool enabled(trace::Level level, std::string_view target) const;

 private:
  struct Directive {
    std::string target;                 // empty: every target
    std::optional<trace::Level> level;  // none: off
  };
  std::vector<Directive> directives_;
};

}  // namespace tavrin::app
