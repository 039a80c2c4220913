#pragma once
// Node keys: stable, validated names of reactive-graph nodes, a path of
// non-empty segments separated by "/".

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "tavrin-base/error.hpp"
#include "tavrin-json/json.hpp"

namespace quenlet {

inline constexpr size_t kNodeKeyMaxBytes = 1024;
inline constexpr size_t kNodeKeyMaxSegments = 32;

struct NodeKeyError {
  enum class Kind { kEmptyPath, kPathTooLong, kTooManySegments, kEmptySegment };
  Kind kind = Kind::kEmptyPath;
  size_t count = 0;  // the path's length in bytes, or the number of segments
  friend bool operator==(const NodeKeyError&, const NodeKeyError&) = default;
};

std::string node_key_error_display(const NodeKeyError& error);

class NodeKey {
 public:
  // Kept exactly as given; only node_key_parse makes one.
  const std::string& path() const { return path_; }
  friend bool operator==(const NodeKey&, const NodeKey&) = default;

 private:
  friend std::expected<NodeKey, NodeKeyError> node_key_parse(std::string_view path);
  std::string path_;
};

std::expected<NodeKey, NodeKeyError> node_key_parse(std::string_view path);

// On the wire a key is a JSON string, validated while it is read.
tavrin::Status json_read(tavrin::json::Reader& reader, NodeKey& key);
void json_write(tavrin::json::Writer& writer, const NodeKey& key);

}  // namespace quenlet
