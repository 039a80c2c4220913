#include "dispatch/output.hpp"

#include <cstdio>
#include <string>

namespace tavrin::commands::rows {
namespace {

void write_with_line_feed(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fputc('\n', stream);
}

template <typename Json>
Status print_serialized(const Json& value, int indent) {
  std::string text;
  try {
    text = value.dump(indent);
  } catch (const nlohmann::json::exception& e) {
    return fail(Error(e.what()).context("failed to serialize the result as JSON"));
  }
  write_with_line_feed(stdout, text);
  return {};
}

}  // namespace

void print_line(std::string_view text) { write_with_line_feed(stdout, text); }

void print_notice(std::string_view text) {
  std::fflush(stdout);
  write_with_line_feed(stderr, text);
}

Status print_json(const nlohmann::ordered_json& value) { return print_serialized(value, 2); }

Status print_compact_json(const nlohmann::json& value) { return print_serialized(value, -1); }

}  // namespace tavrin::commands::rows
