#include "tavrin-element/code_ranges.hpp"

#include <cmark-gfm.h>
#include <utf8proc.h>

#include <algorithm>
#include <string>

#include "tavrin-base/text_lines.hpp"

namespace tavrin::element {

namespace {

// A copy of the text that the CommonMark parser reads with the same byte
// positions: the parser replaces NUL bytes and invalid UTF-8 by U+FFFD (three
// bytes), which would shift every later column, so such bytes become one
// ASCII byte here instead.
std::string positional_copy(std::string_view text) {
  std::string copy(text);
  std::size_t i = 0;
  while (i < copy.size()) {
    auto c = static_cast<unsigned char>(copy[i]);
    if (c == 0) {
      copy[i] = '?';
      ++i;
      continue;
    }
    if (c < 0x80) {
      ++i;
      continue;
    }
    utf8proc_int32_t cp = 0;
    auto rest = copy.size() - i;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(copy.data() + i),
                              static_cast<utf8proc_ssize_t>(rest < 4 ? rest : 4), &cp);
    if (n <= 0) {
      copy[i] = '?';
      ++i;
    } else {
      i += static_cast<std::size_t>(n);
    }
  }
  return copy;
}

// Line numbers are the parser's, counted from the piece of the text it read;
// `shift` is the number of lines before that piece.
struct LineTable {
  std::string_view text;
  std::vector<std::size_t> starts;
  std::size_t shift = 0;

  std::size_t line_start(int line) const {
    if (line < 1) return 0;
    auto index = static_cast<std::size_t>(line - 1) + shift;
    if (index >= starts.size()) return text.size();
    return starts[index];
  }
  // One past the line's terminator (the end of the text for the last line).
  std::size_t line_end_with_terminator(int line) const {
    if (line < 1) return 0;
    auto index = static_cast<std::size_t>(line) + shift;
    if (index >= starts.size()) return text.size();
    return starts[index];
  }
  std::size_t offset(int line, int column) const {
    auto base = line_start(line);
    auto col = column < 1 ? 0 : static_cast<std::size_t>(column - 1);
    return std::min(base + col, text.size());
  }
};

bool is_ascii_punctuation(unsigned char c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}
bool is_ascii_alpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_alnum(unsigned char c) { return is_ascii_alpha(c) || (c >= '0' && c <= '9'); }
bool is_html_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Inline text of one leaf block, with the source offset of every byte.
struct InlineText {
  std::string bytes;
  std::vector<std::size_t> source;  // source[i] = offset of bytes[i]
};

// Remembers where a needle was last found so that repeated searches from
// increasing positions stay linear overall.
class CachedFinder {
 public:
  CachedFinder(std::string_view hay, std::string_view needle) : hay_(hay), needle_(needle) {}
  std::size_t find(std::size_t from) {
    if (exhausted_) return std::string_view::npos;
    if (found_ != std::string_view::npos && found_ >= from) return found_;
    found_ = hay_.find(needle_, from);
    if (found_ == std::string_view::npos) exhausted_ = true;
    return found_;
  }

 private:
  std::string_view hay_;
  std::string_view needle_;
  std::size_t found_ = std::string_view::npos;
  bool exhausted_ = false;
};

// Finds the code spans of one block's inline text, honouring the precedence
// of CommonMark: backslash escapes, then whichever of code span, raw HTML and
// autolink begins first.
class InlineScanner {
 public:
  explicit InlineScanner(std::string_view s)
      : s_(s),
        comment_end_(s, "-->"),
        pi_end_(s, "?>"),
        cdata_end_(s, "]]>"),
        gt_(s, ">"),
        dquote_(s, "\""),
        squote_(s, "'") {}

  std::vector<ByteRange> spans() {
    std::vector<ByteRange> out;
    std::size_t i = 0;
    while (i < s_.size()) {
      auto c = static_cast<unsigned char>(s_[i]);
      if (c == '\\' && i + 1 < s_.size() && is_ascii_punctuation(static_cast<unsigned char>(s_[i + 1]))) {
        i += 2;
        continue;
      }
      if (c == '`') {
        auto run = run_length(i);
        auto close = find_closer(i + run, run);
        if (close != std::string_view::npos) {
          out.push_back({i, close + run});
          i = close + run;
        } else {
          i += run;
        }
        continue;
      }
      if (c == '<') {
        auto end = html_or_autolink_end(i);
        if (end != 0) {
          i = end;
          continue;
        }
      }
      ++i;
    }
    return out;
  }

 private:
  std::size_t run_length(std::size_t i) const {
    std::size_t n = 0;
    while (i + n < s_.size() && s_[i + n] == '`') ++n;
    return n;
  }

  std::size_t find_closer(std::size_t from, std::size_t run) {
    if (run < no_closer_.size() && no_closer_[run]) return std::string_view::npos;
    std::size_t j = from;
    while (j < s_.size()) {
      auto next = s_.find('`', j);
      if (next == std::string_view::npos) break;
      auto n = run_length(next);
      if (n == run) return next;
      j = next + n;
    }
    // No run of this length follows here, so none follows any later opener.
    if (run >= no_closer_.size()) no_closer_.resize(run + 1, false);
    no_closer_[run] = true;
    return std::string_view::npos;
  }

  bool starts(std::size_t i, std::string_view prefix) const { return s_.substr(i).starts_with(prefix); }

  // End (one past) of the raw HTML or autolink that begins at i, or 0.
  std::size_t html_or_autolink_end(std::size_t i) {
    if (auto e = autolink_end(i)) return e;
    if (starts(i, "<!--")) {
      if (starts(i, "<!-->")) return i + 5;
      if (starts(i, "<!--->")) return i + 6;
      auto k = comment_end_.find(i + 4);
      return k == std::string_view::npos ? 0 : k + 3;
    }
    if (starts(i, "<?")) {
      auto k = pi_end_.find(i + 2);
      return k == std::string_view::npos ? 0 : k + 2;
    }
    if (starts(i, "<![CDATA[")) {
      auto k = cdata_end_.find(i + 9);
      return k == std::string_view::npos ? 0 : k + 3;
    }
    if (starts(i, "<!") && i + 2 < s_.size() && is_ascii_alpha(static_cast<unsigned char>(s_[i + 2]))) {
      auto k = gt_.find(i + 2);
      return k == std::string_view::npos ? 0 : k + 1;
    }
    if (starts(i, "</")) return closing_tag_end(i + 2);
    return open_tag_end(i + 1);
  }

  std::size_t autolink_end(std::size_t i) const {
    // URI autolink: scheme of 2 to 32 characters, ":", no spaces, "<" or ">".
    std::size_t j = i + 1;
    if (j < s_.size() && is_ascii_alpha(static_cast<unsigned char>(s_[j]))) {
      std::size_t k = j + 1;
      while (k < s_.size() && k - j < 33) {
        auto c = static_cast<unsigned char>(s_[k]);
        if (is_ascii_alnum(c) || c == '+' || c == '.' || c == '-') {
          ++k;
        } else {
          break;
        }
      }
      auto scheme_len = k - j;
      if (k < s_.size() && s_[k] == ':' && scheme_len >= 2 && scheme_len <= 32) {
        std::size_t m = k + 1;
        while (m < s_.size()) {
          auto c = static_cast<unsigned char>(s_[m]);
          if (c == '>') return m + 1;
          if (c <= 0x20 || c == '<') break;
          ++m;
        }
      }
    }
    // Email autolink.
    static constexpr std::string_view kLocal = ".!#$%&'*+/=?^_`{|}~-";
    std::size_t k = j;
    while (k < s_.size() && (is_ascii_alnum(static_cast<unsigned char>(s_[k])) ||
                             kLocal.find(s_[k]) != std::string_view::npos)) {
      ++k;
    }
    if (k == j || k >= s_.size() || s_[k] != '@') return 0;
    std::size_t m = k + 1;
    bool label_start = true;
    while (m < s_.size()) {
      auto c = static_cast<unsigned char>(s_[m]);
      if (is_ascii_alnum(c)) {
        label_start = false;
        ++m;
      } else if (c == '-' && !label_start) {
        ++m;
      } else if (c == '.' && !label_start) {
        label_start = true;
        ++m;
      } else {
        break;
      }
    }
    if (m > k + 1 && !label_start && m < s_.size() && s_[m] == '>' && s_[m - 1] != '-') return m + 1;
    return 0;
  }

  std::size_t skip_space(std::size_t j) const {
    while (j < s_.size() && is_html_space(static_cast<unsigned char>(s_[j]))) ++j;
    return j;
  }

  std::size_t tag_name_end(std::size_t j) const {
    if (j >= s_.size() || !is_ascii_alpha(static_cast<unsigned char>(s_[j]))) return 0;
    ++j;
    while (j < s_.size() && (is_ascii_alnum(static_cast<unsigned char>(s_[j])) || s_[j] == '-')) ++j;
    return j;
  }

  std::size_t closing_tag_end(std::size_t j) const {
    auto e = tag_name_end(j);
    if (e == 0) return 0;
    e = skip_space(e);
    return e < s_.size() && s_[e] == '>' ? e + 1 : 0;
  }

  std::size_t open_tag_end(std::size_t j) {
    auto e = tag_name_end(j);
    if (e == 0) return 0;
    while (true) {
      auto after_space = skip_space(e);
      if (after_space >= s_.size()) return 0;
      if (s_[after_space] == '>') return after_space + 1;
      if (s_[after_space] == '/') {
        return after_space + 1 < s_.size() && s_[after_space + 1] == '>' ? after_space + 2 : 0;
      }
      if (after_space == e) return 0;  // attributes need white space before them
      auto a = after_space;
      auto c = static_cast<unsigned char>(s_[a]);
      if (!(is_ascii_alpha(c) || c == '_' || c == ':')) return 0;
      ++a;
      while (a < s_.size()) {
        auto d = static_cast<unsigned char>(s_[a]);
        if (is_ascii_alnum(d) || d == '_' || d == '.' || d == ':' || d == '-') {
          ++a;
        } else {
          break;
        }
      }
      e = a;
      auto v = skip_space(a);
      if (v < s_.size() && s_[v] == '=') {
        v = skip_space(v + 1);
        if (v >= s_.size()) return 0;
        if (s_[v] == '"' || s_[v] == '\'') {
          auto& finder = s_[v] == '"' ? dquote_ : squote_;
          auto q = finder.find(v + 1);
          if (q == std::string_view::npos) return 0;
          e = q + 1;
        } else {
          static constexpr std::string_view kStop = "\"'=<>`";
          auto w = v;
          while (w < s_.size() && !is_html_space(static_cast<unsigned char>(s_[w])) &&
                 kStop.find(s_[w]) == std::string_view::npos) {
            ++w;
          }
          if (w == v) return 0;
          e = w;
        }
      }
    }
  }

  std::string_view s_;
  std::vector<bool> no_closer_;
  CachedFinder comment_end_;
  CachedFinder pi_end_;
  CachedFinder cdata_end_;
  CachedFinder gt_;
  CachedFinder dquote_;
  CachedFinder squote_;
};

std::size_t skip_blanks(std::string_view text, std::size_t i, std::size_t end) {
  while (i < end && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i;
}

// Appends source[from, to) to the inline text.
void append_source(InlineText& out, std::string_view text, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    out.bytes.push_back(text[i]);
    out.source.push_back(i);
  }
}

// Collects the inline text of a paragraph or heading: the first line from the
// block's start column, each later line without its container prefixes (the
// block-quote markers of the enclosing quotes) and its leading blanks.
InlineText inline_text(const LineTable& lines, int first_line, int first_column, int last_line,
                       int quote_depth) {
  InlineText out;
  auto text = lines.text;
  for (int line = first_line; line <= last_line; ++line) {
    auto end = lines.line_end_with_terminator(line);
    std::size_t from = 0;
    if (line == first_line) {
      from = lines.offset(line, first_column);
    } else {
      from = lines.line_start(line);
      for (int q = 0; q < quote_depth; ++q) {
        auto at = skip_blanks(text, from, end);
        if (at < end && text[at] == '>') {
          from = at + 1;
          if (from < end && (text[from] == ' ' || text[from] == '\t')) ++from;
        } else {
          break;
        }
      }
      from = skip_blanks(text, from, end);
    }
    if (from < end) append_source(out, text, from, end);
  }
  return out;
}

void add_inline_spans(const LineTable& lines, cmark_node* node, CodeRanges& out) {
  int first_line = cmark_node_get_start_line(node);
  int first_column = cmark_node_get_start_column(node);
  int last_line = cmark_node_get_end_line(node);
  if (cmark_node_get_type(node) == CMARK_NODE_HEADING && last_line > first_line) {
    --last_line;  // a setext heading's underline is not inline text
  }
  if (first_line < 1 || last_line < first_line) return;
  int quote_depth = 0;
  for (auto* p = cmark_node_parent(node); p != nullptr; p = cmark_node_parent(p)) {
    if (cmark_node_get_type(p) == CMARK_NODE_BLOCK_QUOTE) ++quote_depth;
  }
  auto inline_bytes = inline_text(lines, first_line, first_column, last_line, quote_depth);
  if (inline_bytes.bytes.find('`') == std::string::npos) return;
  InlineScanner scanner(inline_bytes.bytes);
  for (const auto& span : scanner.spans()) {
    if (span.end == 0 || span.start >= span.end) continue;
    out.push_back({inline_bytes.source[span.start], inline_bytes.source[span.end - 1] + 1});
  }
}

// Adds the code of one top-level block, in document order.
void add_block_code(const LineTable& lines, cmark_node* block, CodeRanges& out) {
  std::string_view text = lines.text;
  cmark_iter* iter = cmark_iter_new(block);
  cmark_event_type event;
  while ((event = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
    if (event != CMARK_EVENT_ENTER) continue;
    cmark_node* node = cmark_iter_get_node(iter);
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_CODE_BLOCK: {
        auto start = lines.offset(cmark_node_get_start_line(node), cmark_node_get_start_column(node));
        auto end = lines.line_end_with_terminator(cmark_node_get_end_line(node));
        int fence_length = 0;
        int fence_offset = 0;
        char fence_char = 0;
        if (cmark_node_get_fenced(node, &fence_length, &fence_offset, &fence_char) == 0) {
          // The parser places an indented block after its indentation; the
          // indentation belongs to the block.
          auto line_begin = lines.line_start(cmark_node_get_start_line(node));
          while (start > line_begin && (text[start - 1] == ' ' || text[start - 1] == '\t')) --start;
        }
        if (!out.empty() && start < out.back().end) start = out.back().end;
        if (start < end) out.push_back({start, end});
        break;
      }
      case CMARK_NODE_PARAGRAPH:
      case CMARK_NODE_HEADING: {
        CodeRanges spans;
        add_inline_spans(lines, node, spans);
        for (auto span : spans) {
          if (!out.empty() && span.start < out.back().end) continue;
          out.push_back(span);
        }
        break;
      }
      default:
        break;
    }
  }
  cmark_iter_free(iter);
}

// The parser's tree of text[from, to): the whole block structure, and the
// inline nodes of every paragraph, which cost some fifteen times the text.
cmark_node* parse_piece(std::string_view text, std::size_t from, std::size_t to) {
  auto copy = positional_copy(text.substr(from, to - from));
  cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
  cmark_parser_feed(parser, copy.data(), copy.size());
  cmark_node* root = cmark_parser_finish(parser);
  cmark_parser_free(parser);
  return root;
}

// Text read by one parse at a time, so that the parser's tree of a large
// document never exists whole.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

}  // namespace

// The text is read in pieces that begin at line starts. Once a top-level
// block has begun after another, nothing later can change the earlier one,
// and the parser's state at the start of that later block is the state of a
// fresh document. So every top-level block of a piece but the last is final;
// the next piece starts at the line of the last one, which the end of the
// piece may have cut short. A piece holding a single top-level block is
// grown until the block is whole.
CodeRanges find_code_ranges(std::string_view text) {
  CodeRanges out;
  if (text.empty()) return out;
  LineTable lines{text, commonmark_line_starts(text)};
  const std::size_t line_count = lines.starts.size();

  std::size_t first_line = 0;  // index of the piece's first line
  std::size_t piece_bytes = kPieceBytes;
  while (first_line < line_count) {
    const std::size_t from = lines.starts[first_line];
    std::size_t end_line = first_line + 1;  // index of the first line after the piece
    while (end_line < line_count && lines.starts[end_line] - from < piece_bytes) ++end_line;
    const bool last_piece = end_line >= line_count;
    const std::size_t to = last_piece ? text.size() : lines.starts[end_line];

    cmark_node* root = parse_piece(text, from, to);
    if (root == nullptr) return out;
    cmark_node* last = cmark_node_last_child(root);
    const bool one_block = last == nullptr || cmark_node_previous(last) == nullptr;
    if (!last_piece && one_block) {
      cmark_node_free(root);
      piece_bytes *= 2;
      continue;
    }
    lines.shift = first_line;
    for (cmark_node* block = cmark_node_first_child(root); block != nullptr; block = cmark_node_next(block)) {
      if (block == last && !last_piece) break;
      add_block_code(lines, block, out);
    }
    if (!last_piece) first_line += static_cast<std::size_t>(cmark_node_get_start_line(last) - 1);
    cmark_node_free(root);
    if (last_piece) break;
    piece_bytes = kPieceBytes;
  }
  return out;
}

bool position_in_ranges(const std::vector<ByteRange>& ranges, std::size_t position) {
  auto it = std::upper_bound(ranges.begin(), ranges.end(), position,
                             [](std::size_t p, const ByteRange& r) { return p < r.start; });
  if (it == ranges.begin()) return false;
  --it;
  return position >= it->start && position < it->end;
}

}  // namespace tavrin::element
