#include "tavrin-document/session_id.hpp"

#include <fmt/format.h>

#include "tavrin-base/utf8.hpp"

namespace tavrin::document {
namespace {

bool is_c1_control(std::string_view id, std::size_t i) {
  // U+0080..U+009F are encoded as C2 80..C2 9F.
  if (i + 1 >= id.size() || static_cast<unsigned char>(id[i]) != 0xc2) return false;
  unsigned char next = static_cast<unsigned char>(id[i + 1]);
  return next >= 0x80 && next <= 0x9f;
}

// The id as it may be shown in an error: control characters (C0, DEL, C1)
// and bytes of invalid UTF-8 are escaped so that the message itself stays
// harmless.
std::string shown(std::string_view id) {
  std::string out;
  bool utf8 = is_valid_utf8(id);
  for (std::size_t i = 0; i < id.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(id[i]);
    if (utf8 && is_c1_control(id, i)) {
      out += fmt::format("\\u{{{:04x}}}", static_cast<unsigned char>(id[i + 1]));
      ++i;
    } else if (c < 0x20 || c == 0x7f || (!utf8 && c >= 0x80)) {
      out += fmt::format("\\x{:02x}", c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool has_c1_control(std::string_view id) {
  for (std::size_t i = 0; i < id.size(); ++i)
    if (is_c1_control(id, i)) return true;
  return false;
}

}  // namespace

Status check_session_id_for_file_name(std::string_view session_id) {
  auto refuse = [&](std::string_view reason) {
    return fail(fmt::format("invalid session id `{}`: {}", shown(session_id), reason));
  };
  if (session_id.empty()) return refuse("it is empty");
  if (!is_valid_utf8(session_id)) return refuse("it is not valid UTF-8");
  for (unsigned char c : session_id) {
    if (c < 0x20 || c == 0x7f) return refuse("it contains a control character");
  }
  if (has_c1_control(session_id)) return refuse("it contains a control character");
  if (session_id.find_first_of("/\\") != std::string_view::npos) return refuse("it contains a path separator");
  if (session_id.find("..") != std::string_view::npos) return refuse("it contains `..`");
  return {};
}

}  // namespace tavrin::document
