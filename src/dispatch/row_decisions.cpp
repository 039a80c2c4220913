#include "dispatch/row_decisions.hpp"

#include "tavrin-base/utf8.hpp"

namespace tavrin::commands::rows {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::vector<std::string> split_commas(std::string_view text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    pieces.push_back(trimmed(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return pieces;
}

}  // namespace

std::string trimmed(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return std::string(text);
}

handlers::ResumeChoice resume_choice(bool fresh, const std::optional<std::string>& resume) {
  handlers::ResumeChoice choice;
  if (fresh) {
    choice.kind = handlers::ResumeChoice::Kind::kFresh;
    return choice;
  }
  if (resume) {
    std::string id = trimmed(*resume);
    if (!id.empty()) {
      choice.kind = handlers::ResumeChoice::Kind::kId;
      choice.id = std::move(id);
    }
  }
  return choice;
}

std::vector<std::string> transfer_items(std::string_view items) {
  std::vector<std::string> pieces = split_commas(items);
  for (auto& piece : pieces) piece.erase(0, piece.find_first_not_of('#') == std::string::npos ? piece.size() : piece.find_first_not_of('#'));
  return pieces;
}

std::vector<std::string> callback_operations(std::string_view operations) { return split_commas(operations); }

bool layout_is_vertical(std::string_view split) { return split == "v" || split == "vertical"; }

std::string lossy_text(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (len != 0 && i + len <= text.size() && is_valid_utf8(text.substr(i, len))) {
      out.append(text.substr(i, len));
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

bool has_extension(std::string_view path) {
  size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name == "..") return false;
  return name.size() > 1 && name.find('.', 1) != std::string_view::npos;
}

}  // namespace tavrin::commands::rows
