#include "quenlet/node_key.hpp"

#include <fmt/format.h>

namespace quenlet {

std::string node_key_error_display(const NodeKeyError& error) {
  switch (error.kind) {
    case NodeKeyError::Kind::kEmptyPath:
      return "node key path is empty";
    case NodeKeyError::Kind::kPathTooLong:
      return fmt::format("node key path is {} bytes, exceeds {}", error.count, kNodeKeyMaxBytes);
    case NodeKeyError::Kind::kTooManySegments:
      return fmt::format("node key has {} segments, exceeds {}", error.count, kNodeKeyMaxSegments);
    case NodeKeyError::Kind::kEmptySegment:
      return "node key path has an empty segment";
  }
  return "node key is invalid";
}

std::expected<NodeKey, NodeKeyError> node_key_parse(std::string_view path) {
  using Kind = NodeKeyError::Kind;
  if (path.empty()) return std::unexpected(NodeKeyError{Kind::kEmptyPath, 0});
  if (path.size() > kNodeKeyMaxBytes) return std::unexpected(NodeKeyError{Kind::kPathTooLong, path.size()});
  size_t segments = 0;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end == start) return std::unexpected(NodeKeyError{Kind::kEmptySegment, 0});
    ++segments;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (segments > kNodeKeyMaxSegments) return std::unexpected(NodeKeyError{Kind::kTooManySegments, segments});
  NodeKey key;
  key.path_.assign(path);
  return key;
}

tavrin::Status json_read(tavrin::json::Reader& reader, NodeKey& key) {
  auto token = TAVRIN_TRY(reader.peek());
  if (token != tavrin::json::Token::kString) return tavrin::fail(reader.invalid_type("a string"));
  std::string_view path = TAVRIN_TRY(reader.read_string());
  auto parsed = node_key_parse(path);
  if (!parsed) return tavrin::fail(reader.error(node_key_error_display(parsed.error())));
  key = std::move(*parsed);
  return {};
}

void json_write(tavrin::json::Writer& writer, const NodeKey& key) { writer.string(key.path()); }

}  // namespace quenlet
