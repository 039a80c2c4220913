#include "tavrin-document/archive_references.hpp"

#include "tavrin-base/white_space.hpp"

namespace tavrin::document {

std::vector<std::string> archive_references_in(std::string_view text) {
  constexpr std::string_view kNote = "archived to `";
  std::vector<std::string> out;
  std::size_t at = text.find(kNote);
  while (at != std::string_view::npos) {
    const std::size_t start = at + kNote.size();
    const std::size_t next = text.find(kNote, start);
    // The piece runs to the next note; its path ends at its first backtick.
    std::string_view piece = text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
    const std::size_t tick = piece.find('`');
    if (tick != std::string_view::npos) {
      std::string_view reference = trim_white_space(piece.substr(0, tick));
      if (!reference.empty()) out.emplace_back(reference);
    }
    at = next;
  }
  return out;
}

}  // namespace tavrin::document
