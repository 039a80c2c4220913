#pragma once
// Document cells: every top-level component cut into cells with stable keys
// and exact byte spans, one per tracked item or response in the list
// components and the exchange, one for the whole content elsewhere, so that
// two versions of a document can be matched cell by cell.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavrin-element/component.hpp"

namespace tavrin::merge {

struct ComponentCells {
  std::string component;
  // (cell key, cell text) in order: "name:occurrence:item-key:index".
  std::vector<std::pair<std::string, std::string>> cells;
  std::size_t occurrence = 0;
};

struct DocumentCell {
  std::string component;
  std::string key;
  std::string key_prefix;  // the key up to its first ":"
  std::string text;
  std::size_t occurrence = 0;
  std::size_t start = 0;  // byte offsets of `text` in the document
  std::size_t end = 0;

  friend bool operator==(const DocumentCell&, const DocumentCell&) = default;
};

// The cells of one component; their texts, in order, are its content.
ComponentCells component_cells(std::string_view document, const element::Component& component, std::size_t occurrence);

// The cells of every top-level component in document order; none when the
// markup does not parse or some component's cells do not tile its content.
std::optional<std::vector<DocumentCell>> document_cells(std::string_view document);

}  // namespace tavrin::merge
