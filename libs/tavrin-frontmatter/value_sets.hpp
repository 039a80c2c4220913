#pragma once
// The closed word sets that frontmatter keys and configuration keys take,
// with the word written for each value and the words accepted on reading.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::frontmatter {

enum class FreeTextExecutionMode { Auto, Goal, Queue };
enum class TavrinWrite { Merge, Crdt };
enum class TavrinFormat { Inline, Template };
enum class PendingCaptureGuardMode { Warn, Strict, Off };
enum class LintDialectMode { Warn, Strict, Off };
enum class CodexNetworkAccess { Inherit, Enabled, Disabled };
enum class CollaborationMode { SingleUser, Shared };
enum class Tier { Auto, Low, Med, High };

// The canonical word of each value.
std::string_view word(FreeTextExecutionMode v);
std::string_view word(TavrinWrite v);
std::string_view word(TavrinFormat v);
std::string_view word(PendingCaptureGuardMode v);
std::string_view word(LintDialectMode v);
std::string_view word(CodexNetworkAccess v);
std::string_view word(CollaborationMode v);
std::string_view word(Tier v);

// Reading a word: exact, case-sensitive. On failure `error` receives the
// "unknown variant `X`, expected ..." text.
template <class E>
std::optional<E> read_word(std::string_view text, std::string* error = nullptr);

// The words a set lists in its unknown-variant error, in order.
template <class E>
const std::vector<std::string_view>& accepted_words();

// "unknown variant `text`, expected `a` or `b`" / "..., expected one of `a`, `b`, `c`".
std::string unknown_variant_message(std::string_view text, const std::vector<std::string_view>& words);

}  // namespace tavrin::frontmatter
