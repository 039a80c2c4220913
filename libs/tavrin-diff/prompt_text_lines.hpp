#pragma once
// Prompt material picked out of Markdown text: the lines that read as the
// person's prompt, the tasks of a prompt, the program's own command lines
// typed into a prompt, and the bug-report tag.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::diff {

struct PromptLine {
  std::string text;               // as written, without its line end
  bool has_prompt_glyph = false;  // the trimmed line begins with the glyph
  friend bool operator==(const PromptLine&, const PromptLine&) = default;
};

// The lines of the text that read as the person's prompt. After an exchange
// heading, prose is passed over until the first actionable line.
std::vector<PromptLine> extract_prompt_lines_after_heading(std::string_view text);

// The tasks of a prompt: its list items when it has any, otherwise its
// groups of lines separated by "---" lines.
std::vector<std::string> split_prompt_tasks(std::string_view text);

struct PromptCommand {
  enum class Kind { Plain, Claim, Compact, CompactExchange };
  Kind kind = Kind::Plain;
  std::string file;
  std::size_t consumed = 0;  // words taken by the command and its file
  friend bool operator==(const PromptCommand&, const PromptCommand&) = default;
};

// The program's command that the words of one prompt line form ("/tavrin" or
// "tavrin" first), or none.
std::optional<PromptCommand> prompt_command_words(const std::vector<std::string_view>& words);

inline constexpr std::string_view kBugTag = "#tavrin-bug";

// True when one of the texts carries the hashtag "#tavrin-bug".
bool prompt_carries_bug_tag(const std::vector<std::string>& texts);

// The request texts of the diff's added lines that are direct commands such
// as "run tests", in diff order.
std::vector<std::string> detect_build_test_requests(std::string_view diff_text);

}  // namespace tavrin::diff
