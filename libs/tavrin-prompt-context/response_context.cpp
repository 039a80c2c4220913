#include "tavrin-prompt-context/response_context.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <set>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-base/white_space.hpp"
#include "tavrin-element-backlog/tracked_list.hpp"

namespace tavrin::prompt_context {

namespace {

constexpr std::string_view kGlyph = "\u276F";
constexpr std::size_t kRecentTurns = 2;
constexpr std::size_t kBacklogHead = 3;

std::string join(const std::vector<std::string_view>& lines, std::size_t first, std::size_t last) {
  std::string out;
  for (auto i = first; i < last; ++i) {
    if (i > first) out.push_back('\n');
    out.append(lines[i]);
  }
  return out;
}

const element::Component* first_named(const std::vector<element::Component>& components,
                                       std::initializer_list<std::string_view> names) {
  for (const auto& c : components)
    if (std::find(names.begin(), names.end(), c.name) != names.end()) return &c;
  return nullptr;
}

std::string session_summary(const ResponseContextInput& input) {
  constexpr std::string_view kFallback = "No explicit `### Session Summary` block is present yet.";
  const auto* exchange = first_named(input.components, {"exchange"});
  if (!exchange) return std::string(kFallback);
  auto lines = split_lines(exchange->content(input.document));
  std::size_t first = 0;
  while (first < lines.size() && trim_end_white_space(lines[first]) != "### Session Summary") ++first;
  if (first == lines.size()) return std::string(kFallback);
  auto last = first + 1;
  while (last < lines.size()) {
    auto t = trim_start_white_space(lines[last]);
    if (t.starts_with("### Re:") || t.starts_with("<!-- agent:boundary:")) break;
    ++last;
  }
  return std::string(trim_white_space(join(lines, first, last)));
}

std::string backlog_head(const ResponseContextInput& input) {
  constexpr std::string_view kFallback = "No active backlog items found.";
  const auto* backlog = first_named(input.components, {"backlog", "pending"});
  if (!backlog) return std::string(kFallback);
  std::vector<backlog::TrackedItem> active;
  for (auto& item : backlog::tracked_items_with_text(backlog->content(input.document)).items)
    if (item.state != backlog::ItemState::Done) active.push_back(std::move(item));
  if (active.empty()) return std::string(kFallback);
  std::string out;
  for (std::size_t i = 0; i < active.size() && i < kBacklogHead; ++i) {
    const auto& item = active[i];
    std::string box = "[ ]";
    if (item.state == backlog::ItemState::Gated) box = item.gate_type ? "[/" + *item.gate_type + "]" : "[/]";
    if (i > 0) out.push_back('\n');
    out += fmt::format("- {} [#{}] {}", box, item.id, item.text);
  }
  if (active.size() > kBacklogHead) out += fmt::format("\n- {} more active item(s)", active.size() - kBacklogHead);
  return out;
}

struct ExchangeTurn {
  std::string text;
  std::size_t start = 0;
  std::size_t end = 0;
};

std::string recent_turns(const ResponseContextInput& input) {
  constexpr std::string_view kFallback = "No earlier `### Re:` turns are available in the current exchange.";
  const auto* exchange = first_named(input.components, {"exchange"});
  if (!exchange) return std::string(kFallback);
  auto lines = split_lines(exchange->content(input.document));

  std::vector<ExchangeTurn> turns;
  std::optional<std::size_t> open;
  // A turn's text runs to the next heading, or to the boundary marker that
  // stops the walk; the last turn's end is the end of the content.
  auto close = [&](std::size_t text_end, std::size_t end) {
    if (!open) return;
    turns.push_back({std::string(trim_white_space(join(lines, *open, text_end))), *open, end});
    open.reset();
  };
  std::size_t walked = 0;
  for (; walked < lines.size(); ++walked) {
    auto t = trim_start_white_space(lines[walked]);
    if (t.size() >= 20 && t.starts_with("<!-- agent:boundary:")) break;
    if (t.starts_with("### Re:")) {
      close(walked, walked);
      open = walked;
    }
  }
  close(walked, lines.size());
  if (turns.empty()) return std::string(kFallback);

  std::vector<std::string> normalized;
  for (auto line : lines) normalized.push_back(normalize_match_line(line));
  std::vector<std::size_t> selection;
  for (const auto& target : input.prompt_targets) {
    std::vector<std::string> wanted;
    for (auto line : split_lines(target))
      if (auto n = normalize_match_line(line); !n.empty()) wanted.push_back(std::move(n));
    if (wanted.empty() || wanted.size() > normalized.size()) continue;
    std::optional<std::size_t> found;
    for (std::size_t p = normalized.size() - wanted.size() + 1; p-- > 0;) {
      if (std::equal(wanted.begin(), wanted.end(), normalized.begin() + static_cast<std::ptrdiff_t>(p))) {
        found = p;
        break;
      }
    }
    if (!found) continue;
    std::optional<std::size_t> turn;
    for (std::size_t k = 0; k < turns.size() && !turn; ++k)
      if (turns[k].start <= *found && *found < turns[k].end) turn = k;
    if (!turn) {
      for (std::size_t k = 0; k < turns.size(); ++k)
        if (turns[k].end <= *found) turn = k;
    }
    if (turn && std::find(selection.begin(), selection.end(), *turn) == selection.end()) selection.push_back(*turn);
  }

  std::vector<std::string_view> texts;
  for (auto k : selection)
    if (!turns[k].text.empty()) texts.push_back(turns[k].text);
  if (texts.empty()) {
    auto from = turns.size() > kRecentTurns ? turns.size() - kRecentTurns : 0;
    for (auto k = from; k < turns.size(); ++k)
      if (!turns[k].text.empty()) texts.push_back(turns[k].text);
  }
  if (texts.empty()) return std::string(kFallback);
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out.append("\n\n");
    out.append(texts[i]);
  }
  return out;
}

}  // namespace

std::string normalize_match_line(std::string_view line) {
  auto t = trim_white_space(line);
  if (t.starts_with("\u276F ")) {
    t.remove_prefix(kGlyph.size() + 1);
  } else if (t.starts_with(kGlyph)) {
    t = trim_start_white_space(t.substr(kGlyph.size()));
  }
  return std::string(trim_white_space(t));
}

std::string build_response_context(const ResponseContextInput& input) {
  auto level = element::accretion_level_name(input.accretion.level);
  std::string targets;
  for (std::size_t i = 0; i < input.prompt_targets.size(); ++i) {
    if (i > 0) targets.push_back('\n');
    targets += fmt::format("<prompt_target index=\"{}\">\n{}\n</prompt_target>", i + 1, input.prompt_targets[i]);
  }
  std::set<std::string_view> names;
  for (const auto& c : input.components) names.insert(c.name);
  std::string components;
  for (auto name : names) {
    if (!components.empty()) components.push_back('\n');
    components.append(name);
  }

  std::string out;
  if (!input.accretion.reasons.empty()) {
    std::string_view reason = input.accretion.reasons.front();
    while (reason.ends_with('.')) reason.remove_suffix(1);
    out += fmt::format("Accretion reason: {}.\n\n", reason);
  }
  out += fmt::format(
      "The session is showing {0}-level context accretion, so the on-disk document stays full length while this "
      "prompt uses a bounded recent-context pack instead. If older history becomes necessary, ask for more previous "
      "turns instead of assuming hidden context.\n\n"
      "{1}<response_context level=\"{0}\">\n"
      "<prompt_targets oldest_first=\"true\">\n{2}\n</prompt_targets>\n\n"
      "<session_summary>\n{3}\n</session_summary>\n\n"
      "<backlog_head>\n{4}\n</backlog_head>\n\n"
      "<response_toc retrieval_hint=\"tavrin response-fetch <FILE> --locator <LOCATOR>\">\n{5}\n</response_toc>\n\n"
      "<recent_exchange_turns limit=\"2\">\n{6}\n</recent_exchange_turns>\n\n"
      "<available_components>\n{7}\n</available_components>\n"
      "</response_context>\n\n",
      level, input.preamble, targets, trim_end_white_space(session_summary(input)),
      trim_end_white_space(backlog_head(input)), trim_end_white_space(input.response_toc),
      trim_end_white_space(recent_turns(input)), trim_end_white_space(components));
  return out;
}

}  // namespace tavrin::prompt_context
