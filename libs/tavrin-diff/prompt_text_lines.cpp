#include "tavrin-diff/prompt_text_lines.hpp"

#include "tavrin-base/white_space.hpp"
#include "tavrin-diff/authorship.hpp"
#include "tavrin-diff/prompt_changes.hpp"
#include "tavrin-prompt-lines/prompt_lines.hpp"

namespace tavrin::diff {

namespace pl = tavrin::prompt_lines;

namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The code-fence rule of prompt readers: a line opens, lies inside or closes
// a fence. Feed every line in order.
class FenceTracker {
 public:
  // True when the line is fenced (opening, inside or closing).
  bool fenced(std::string_view line) {
    auto t = trim_start_white_space(line);
    if (length_ == 0) {
      if (t.empty() || (t[0] != '`' && t[0] != '~')) return false;
      std::size_t run = 0;
      while (run < t.size() && t[run] == t[0]) ++run;
      if (run < 3) return false;
      character_ = t[0];
      length_ = run;
      return true;
    }
    std::size_t run = 0;
    while (run < t.size() && t[run] == character_) ++run;
    if (run >= length_ && is_all_white_space(t.substr(run))) length_ = 0;
    return true;
  }

 private:
  char character_ = '`';
  std::size_t length_ = 0;
};

}  // namespace

std::vector<PromptLine> extract_prompt_lines_after_heading(std::string_view text) {
  std::vector<PromptLine> out;
  FenceTracker fence;
  bool gate = false;
  for (auto line : diff_text_lines(text)) {
    if (fence.fenced(line)) continue;
    auto t = trim_white_space(line);
    if (t.empty() || t.starts_with("<!--")) continue;
    if (pl::strip_prompt_line_marker(t)) continue;
    if (is_exchange_heading_line(t)) {
      gate = true;
      continue;
    }
    if (gate && !pl::prompt_line_is_actionable(t, true)) continue;
    out.push_back({std::string(line), t.starts_with(pl::kPromptGlyph)});
    gate = false;
  }
  return out;
}

std::vector<std::string> split_prompt_tasks(std::string_view text) {
  std::vector<std::string> items;
  std::vector<std::string> groups;
  std::string group;
  char fence_char = 0;
  std::size_t fence_len = 0;
  auto close_group = [&] {
    if (!group.empty()) groups.push_back(std::move(group));
    group.clear();
  };
  for (auto raw : diff_text_lines(text)) {
    auto line = trim_white_space(raw);
    if (line.starts_with(pl::kPromptGlyph)) line = trim_start_white_space(line.substr(pl::kPromptGlyph.size()));
    if (line.empty() || line.starts_with("<!--") || line.starts_with('>')) continue;
    if (fence_len > 0) {
      std::size_t run = 0;
      while (run < line.size() && line[run] == fence_char) ++run;
      if (run >= fence_len && trim_white_space(line.substr(run)).empty()) fence_len = 0;
      continue;
    }
    if (line[0] == '`' || line[0] == '~') {
      std::size_t run = 0;
      while (run < line.size() && line[run] == line[0]) ++run;
      if (run >= 3) {
        fence_char = line[0];
        fence_len = run;
        continue;
      }
    }
    if (line.size() > 1 && (line.starts_with("- ") || line.starts_with("* "))) {
      items.emplace_back(trim_start_white_space(line.substr(2)));
      continue;
    }
    std::size_t digits = 0;
    while (digits < line.size() && is_ascii_digit(line[digits])) ++digits;
    if (digits > 0 && digits + 1 < line.size() && line[digits] == '.') {
      char after = line[digits + 1];
      if (after == '\t' || after == '\f' || after == '\r' || after == ' ') {
        items.emplace_back(trim_start_white_space(line.substr(digits + 1)));
        continue;
      }
    }
    if (line == "---") {
      close_group();
      continue;
    }
    if (line.starts_with('/') || ascii_lowercase(line) == kBugTag) continue;
    if (!group.empty()) group.push_back('\n');
    group.append(line);
  }
  close_group();
  return items.empty() ? groups : items;
}

std::optional<PromptCommand> prompt_command_words(const std::vector<std::string_view>& words) {
  using Kind = PromptCommand::Kind;
  if (words.size() < 2 || (words[0] != "/tavrin" && words[0] != "tavrin")) return std::nullopt;
  if (words.size() == 2) return PromptCommand{Kind::Plain, std::string(words[1]), 2};
  if (words[1] == "claim") return PromptCommand{Kind::Claim, std::string(words[2]), 3};
  if (words[1] == "compact") {
    if (words.size() >= 4 && words[2] == "exchange") return PromptCommand{Kind::CompactExchange, std::string(words[3]), 4};
    return PromptCommand{Kind::Compact, std::string(words[2]), 3};
  }
  return PromptCommand{Kind::Plain, std::string(words[1]), 2};
}

bool prompt_carries_bug_tag(const std::vector<std::string>& texts) {
  auto is_name_char = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_ascii_digit(c) || c == '-' || c == '_';
  };
  for (const auto& text : texts) {
    for (auto at = text.find(kBugTag); at != std::string::npos; at = text.find(kBugTag, at + 1)) {
      auto end = at + kBugTag.size();
      bool starts_word = at == 0 || !(is_name_char(text[at - 1]) || text[at - 1] == '#');
      bool ends_word = end == text.size() || !is_name_char(text[end]);
      if (starts_word && ends_word) return true;
    }
  }
  return false;
}

std::vector<std::string> detect_build_test_requests(std::string_view diff_text) {
  std::vector<std::string> out;
  FenceTracker fence;
  for (auto line : diff_text_lines(diff_text)) {
    std::string_view content = line;
    if (!content.empty() && (content[0] == ' ' || content[0] == '+' || content[0] == '-')) content.remove_prefix(1);
    content = trim_start_white_space(content);
    bool fenced = fence.fenced(content);
    bool added = line.starts_with('+') && !line.starts_with("+++");
    if (!added || fenced || content.starts_with('>')) continue;
    auto request = pl::prompt_line_request_text(line.substr(1));
    if (request && pl::prompt_text_is_imperative(*request)) out.push_back(*request);
  }
  return out;
}

}  // namespace tavrin::diff
