#include "tavrin-base/error.hpp"

#include <cstdio>

namespace tavrin {

Error Error::context(std::string outer) && {
  causes_.insert(causes_.begin(), std::move(message_));
  message_ = std::move(outer);
  return std::move(*this);
}

Error Error::context(std::string outer) const& {
  Error copy = *this;
  return std::move(copy).context(std::move(outer));
}

Error Error::caused_by(std::string cause) && {
  causes_.push_back(std::move(cause));
  return std::move(*this);
}

std::string Error::single_line() const {
  std::string out = message_;
  for (const auto& cause : causes_) {
    out += ": ";
    out += cause;
  }
  return out;
}

namespace {

// Appends `text`, putting `indent` in front of every line after the first.
void append_indented(std::string& out, std::string_view text, std::string_view indent) {
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    out.append(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (nl == std::string_view::npos) break;
    out += '\n';
    out.append(indent);
    start = nl + 1;
  }
}

}  // namespace

std::string Error::report() const {
  std::string out = message_;
  if (causes_.empty()) return out;
  out += "\n\nCaused by:";
  if (causes_.size() == 1) {
    out += "\n    ";
    append_indented(out, causes_.front(), "    ");
    return out;
  }
  for (size_t i = 0; i < causes_.size(); ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "\n%5zu: ", i);
    out += number;
    append_indented(out, causes_[i], "       ");
  }
  return out;
}

}  // namespace tavrin
