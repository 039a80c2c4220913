#include "tavrin-queue/queue_key_lines.hpp"

#include "tavrin-base/white_space.hpp"

namespace tavrin::queue {
namespace {

bool is_queue_key_line(std::string_view line) {
  const std::string_view text = trim_start_white_space(line);
  return text.starts_with("queue:") || text.starts_with("queue_active:");
}

}  // namespace

std::optional<std::string_view> next_line_without_queue_keys(std::string_view text, std::size_t& cursor) {
  while (cursor < text.size()) {
    const std::size_t line_feed = text.find('\n', cursor);
    const std::size_t end = line_feed == std::string_view::npos ? text.size() : line_feed;
    std::string_view line = text.substr(cursor, end - cursor);
    cursor = line_feed == std::string_view::npos ? text.size() : line_feed + 1;
    if (line_feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (!is_queue_key_line(line)) return line;
  }
  return std::nullopt;
}

std::string drop_queue_key_lines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t cursor = 0;
  bool first = true;
  while (auto line = next_line_without_queue_keys(text, cursor)) {
    if (!first) out += '\n';
    out += *line;
    first = false;
  }
  return out;
}

}  // namespace tavrin::queue
