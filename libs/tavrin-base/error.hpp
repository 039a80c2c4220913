#pragma once
// Errors are values: a message plus the chain of messages that caused it.
// Each fallible step adds one context message naming the operation; the
// dispatch prints the chain once.

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrin {

class Error {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}

  // The outermost message, as printed after "Error: ".
  const std::string& message() const { return message_; }

  // The messages beneath it, outermost first.
  const std::vector<std::string>& causes() const { return causes_; }

  // Wraps this error under a new outer message.
  Error context(std::string outer) &&;
  Error context(std::string outer) const&;

  // Adds an innermost cause (for errors built from a lower-level reason).
  Error caused_by(std::string cause) &&;

  // Message and causes joined by ": " on one line.
  std::string single_line() const;

  // The multi-line report body: the message, then, when there are causes, a
  // blank line, "Caused by:" and the causes (four spaces of indent for a
  // single cause, numbered "    0: " style for several).
  std::string report() const;

 private:
  std::string message_;
  std::vector<std::string> causes_;
};

template <class T>
using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected<Error>(Error(std::move(message)));
}
inline std::unexpected<Error> fail(Error error) { return std::unexpected<Error>(std::move(error)); }

// Adds a context message to a failed result and passes a success through.
template <class T>
Result<T> with_context(Result<T> result, std::string_view outer) {
  if (result) return result;
  return std::unexpected<Error>(std::move(result).error().context(std::string(outer)));
}

}  // namespace tavrin

// Propagates the error of a Result-returning expression, or yields its value.
// TAVRIN_TRY(expr) and TAVRIN_TRY_CTX(expr, "failed to ...").
#define TAVRIN_TRY(expr)                                                       \
  __extension__({                                                              \
    auto&& tavrin_try_result_ = (expr);                                        \
    if (!tavrin_try_result_) return ::std::unexpected(std::move(tavrin_try_result_).error()); \
    std::move(tavrin_try_result_).value();                                     \
  })

#define TAVRIN_TRY_CTX(expr, outer)                                            \
  __extension__({                                                              \
    auto&& tavrin_try_result_ = (expr);                                        \
    if (!tavrin_try_result_)                                                   \
      return ::std::unexpected(std::move(tavrin_try_result_).error().context(outer)); \
    std::move(tavrin_try_result_).value();                                     \
  })
