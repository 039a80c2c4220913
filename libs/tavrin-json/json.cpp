#include "tavrin-json/json.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

#include "tavrin-base/utf8.hpp"

namespace tavrin::json {

namespace {

bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the well-formed UTF-8 sequence at p (first byte >= 0x80), or 0.
size_t utf8_sequence_length(const unsigned char* p, const unsigned char* end) {
  return ::tavrin::utf8_sequence_length(
      std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p)), 0);
}

}  // namespace

Reader::Reader(std::string_view input, ReaderLimits limits) : in_(input), limits_(limits) {}

Error Reader::error(std::string_view text) const {
  const size_t pos = anchor_.value_or(pos_);
  size_t line = 1;
  size_t line_start = 0;
  size_t end = std::min(pos, in_.size());
  for (size_t i = 0; i < end; ++i) {
    if (in_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  size_t column = pos - line_start + (pos < in_.size() ? 1 : 0);
  return Error(fmt::format("{} at line {} column {}", text, line, column));
}

Reader::Mark Reader::mark() const { return Mark{pos_, depth_, first_.empty() ? true : bool(first_.back())}; }

void Reader::rewind(const Mark& to) {
  pos_ = to.pos;
  depth_ = to.depth;
  first_.resize(to.depth);
  if (!first_.empty()) first_.back() = to.first;
}

Reader::Replay Reader::replay(const Mark& from, const Mark& end) {
  Replay replay{end, !anchor_.has_value()};
  if (replay.anchors) anchor_ = end.pos;
  rewind(from);
  return replay;
}

void Reader::finish_replay(const Replay& replay) {
  rewind(replay.end);
  if (replay.anchors) anchor_.reset();
}

void Reader::skip_ws() {
  while (pos_ < in_.size() && is_ws(in_[pos_])) ++pos_;
}

Result<Token> Reader::peek() {
  if (in_.size() > limits_.max_bytes)
    return fail(error(fmt::format("input of {} bytes exceeds the limit of {} bytes", in_.size(), limits_.max_bytes)));
  skip_ws();
  if (pos_ >= in_.size()) return fail(error("EOF while parsing a value"));
  switch (in_[pos_]) {
    case '{': return Token::kObject;
    case '[': return Token::kArray;
    case '"': return Token::kString;
    case 't': return Token::kTrue;
    case 'f': return Token::kFalse;
    case 'n': return Token::kNull;
    default:
      if (in_[pos_] == '-' || is_digit(in_[pos_])) return Token::kNumber;
      return fail(error("expected value"));
  }
}

Status Reader::enter() {
  if (depth_ + 1 >= limits_.max_depth) return fail(error("recursion limit exceeded"));
  ++depth_;
  first_.push_back(true);
  return {};
}

Status Reader::begin_object() {
  auto token = TAVRIN_TRY(peek());
  if (token != Token::kObject) return fail(invalid_type("a map"));
  TAVRIN_TRY(enter());
  ++pos_;
  return {};
}

Result<std::optional<std::string_view>> Reader::next_key() {
  skip_ws();
  if (pos_ >= in_.size()) return fail(error("EOF while parsing an object"));
  bool first = first_.back();
  if (in_[pos_] == '}') {
    (void)first;
    ++pos_;
    first_.pop_back();
    --depth_;
    return std::optional<std::string_view>{};
  }
  if (!first) {
    if (in_[pos_] != ',') return fail(error("expected `,` or `}`"));
    ++pos_;
    skip_ws();
    if (pos_ >= in_.size()) return fail(error("EOF while parsing a value"));
    if (in_[pos_] == '}') return fail(error("trailing comma"));
  }
  first_.back() = false;
  if (in_[pos_] != '"') return fail(error("key must be a string"));
  // Fast path: a key without escapes is a view of the input.
  std::string_view key;
  size_t end = pos_ + 1;
  while (end < in_.size()) {
    auto c = static_cast<unsigned char>(in_[end]);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
    ++end;
  }
  if (end < in_.size() && in_[end] == '"') {
    key = in_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
  } else {
    key_scratch_.clear();
    TAVRIN_TRY(parse_string_into(key_scratch_));
    key = key_scratch_;
  }
  skip_ws();
  if (pos_ >= in_.size()) return fail(error("EOF while parsing an object"));
  if (in_[pos_] != ':') return fail(error("expected `:`"));
  ++pos_;
  return std::optional<std::string_view>(key);
}

Status Reader::begin_array() {
  auto token = TAVRIN_TRY(peek());
  if (token != Token::kArray) return fail(invalid_type("a sequence"));
  TAVRIN_TRY(enter());
  ++pos_;
  return {};
}

Result<bool> Reader::next_element() {
  skip_ws();
  if (pos_ >= in_.size()) return fail(error("EOF while parsing a list"));
  bool first = first_.back();
  if (in_[pos_] == ']') {
    ++pos_;
    first_.pop_back();
    --depth_;
    return false;
  }
  if (!first) {
    if (in_[pos_] != ',') return fail(error("expected `,` or `]`"));
    ++pos_;
    skip_ws();
    if (pos_ < in_.size() && in_[pos_] == ']') return fail(error("trailing comma"));
  }
  first_.back() = false;
  return true;
}

Status Reader::parse_string_into(std::string& out) {
  ++pos_;  // opening quote
  const auto* base = reinterpret_cast<const unsigned char*>(in_.data());
  const auto* end = base + in_.size();
  for (;;) {
    size_t run_start = pos_;
    while (pos_ < in_.size()) {
      unsigned char c = base[pos_];
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      ++pos_;
    }
    out.append(in_.data() + run_start, pos_ - run_start);
    if (pos_ >= in_.size()) return fail(error("EOF while parsing a string"));
    unsigned char c = base[pos_];
    if (c == '"') {
      ++pos_;
      return {};
    }
    if (c < 0x20) return fail(error("control character (\\u0000-\\u001F) found while parsing a string"));
    if (c >= 0x80) {
      size_t len = utf8_sequence_length(base + pos_, end);
      if (len == 0) return fail(error("invalid unicode code point"));
      out.append(in_.data() + pos_, len);
      pos_ += len;
      continue;
    }
    // Escape.
    ++pos_;
    if (pos_ >= in_.size()) return fail(error("EOF while parsing a string"));
    char e = in_[pos_++];
    switch (e) {
      case '"': out.push_back('"'); break;
      case '\\': out.push_back('\\'); break;
      case '/': out.push_back('/'); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'u': {
        auto read_hex4 = [&]() -> Result<uint32_t> {
          if (in_.size() - pos_ < 4) return fail(error("EOF while parsing a string"));
          uint32_t v = 0;
          for (int k = 0; k < 4; ++k) {
            int h = hex_value(in_[pos_]);
            if (h < 0) return fail(error("invalid escape"));
            v = v * 16 + static_cast<uint32_t>(h);
            ++pos_;
          }
          return v;
        };
        uint32_t cp = TAVRIN_TRY(read_hex4());
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail(error("lone leading surrogate in hex escape"));
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (in_.size() - pos_ < 2 || in_[pos_] != '\\' || in_[pos_ + 1] != 'u')
            return fail(error("unexpected end of hex escape"));
          pos_ += 2;
          uint32_t low = TAVRIN_TRY(read_hex4());
          if (low < 0xDC00 || low > 0xDFFF) return fail(error("lone leading surrogate in hex escape"));
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, static_cast<char32_t>(cp));
        break;
      }
      default:
        return fail(error("invalid escape"));
    }
  }
}

Result<std::string_view> Reader::read_string() {
  auto token = TAVRIN_TRY(peek());
  if (token != Token::kString) return fail(invalid_type("a string"));
  // Fast path: no escapes, ASCII only, so the text is a view of the input.
  size_t i = pos_ + 1;
  while (i < in_.size()) {
    unsigned char c = static_cast<unsigned char>(in_[i]);
    if (c == '"') {
      std::string_view text = in_.substr(pos_ + 1, i - pos_ - 1);
      pos_ = i + 1;
      return text;
    }
    if (c == '\\' || c < 0x20 || c >= 0x80) break;
    ++i;
  }
  scratch_.clear();
  TAVRIN_TRY(parse_string_into(scratch_));
  return std::string_view(scratch_);
}

Result<std::string_view> Reader::scan_number(bool& negative, bool& integral) {
  size_t start = pos_;
  negative = false;
  integral = true;
  if (in_[pos_] == '-') {
    negative = true;
    ++pos_;
  }
  if (pos_ >= in_.size()) return fail(error("EOF while parsing a value"));
  if (in_[pos_] == '0') {
    ++pos_;
  } else if (is_digit(in_[pos_])) {
    while (pos_ < in_.size() && is_digit(in_[pos_])) ++pos_;
  } else {
    return fail(error("invalid number"));
  }
  if (pos_ < in_.size() && in_[pos_] == '.') {
    integral = false;
    ++pos_;
    if (pos_ >= in_.size()) return fail(error("EOF while parsing a value"));
    if (!is_digit(in_[pos_])) return fail(error("invalid number"));
    while (pos_ < in_.size() && is_digit(in_[pos_])) ++pos_;
  }
  if (pos_ < in_.size() && (in_[pos_] == 'e' || in_[pos_] == 'E')) {
    integral = false;
    ++pos_;
    if (pos_ < in_.size() && (in_[pos_] == '+' || in_[pos_] == '-')) ++pos_;
    if (pos_ >= in_.size()) return fail(error("EOF while parsing a value"));
    if (!is_digit(in_[pos_])) return fail(error("invalid number"));
    while (pos_ < in_.size() && is_digit(in_[pos_])) ++pos_;
  }
  std::string_view text = in_.substr(start, pos_ - start);
  // Short integers always fit; anything else must fit a double.
  if ((!integral || text.size() > 18) && !classify_number(text)) return fail(error("number out of range"));
  return text;
}

Result<uint64_t> Reader::read_unsigned(uint64_t max, std::string_view type_name) {
  auto token = TAVRIN_TRY(peek());
  if (token != Token::kNumber) return fail(invalid_type(type_name));
  // Fast path: a short run of digits.
  uint64_t value = 0;
  size_t i = pos_;
  size_t digits = 0;
  while (i < in_.size() && is_digit(in_[i]) && digits < 19) {
    value = value * 10 + static_cast<uint64_t>(in_[i] - '0');
    ++i;
    ++digits;
  }
  bool leading_zero = digits > 1 && in_[pos_] == '0';
  if (digits > 0 && !leading_zero &&
      (i >= in_.size() || (!is_digit(in_[i]) && in_[i] != '.' && in_[i] != 'e' && in_[i] != 'E'))) {
    pos_ = i;
    if (value > max) return fail(error(fmt::format("invalid value: integer `{}`, expected {}", value, type_name)));
    return value;
  }
  bool negative = false;
  bool integral = true;
  std::string_view text = TAVRIN_TRY(scan_number(negative, integral));
  std::optional<Number> number = classify_number(text);
  if (!number) return fail(error("number out of range"));
  switch (number->kind) {
    case Number::Kind::kUnsigned:
      if (number->unsigned_value > max)
        return fail(error(fmt::format("invalid value: integer `{}`, expected {}", number->unsigned_value, type_name)));
      return number->unsigned_value;
    case Number::Kind::kNegative:
      return fail(error(fmt::format("invalid value: integer `{}`, expected {}", number->negative_value, type_name)));
    case Number::Kind::kFloat:
      break;
  }
  return fail(
      error(fmt::format("invalid type: floating point `{}`, expected {}", format_float(number->float_value), type_name)));
}

Result<Number> Reader::read_number() {
  auto token = TAVRIN_TRY(peek());
  if (token != Token::kNumber) return fail(invalid_type("a number"));
  bool negative = false;
  bool integral = true;
  std::string_view text = TAVRIN_TRY(scan_number(negative, integral));
  std::optional<Number> number = classify_number(text);
  if (!number) return fail(error("number out of range"));
  return *number;
}

Result<bool> Reader::read_bool() {
  auto token = TAVRIN_TRY(peek());
  if (token == Token::kTrue && in_.substr(pos_, 4) == "true") {
    pos_ += 4;
    return true;
  }
  if (token == Token::kFalse && in_.substr(pos_, 5) == "false") {
    pos_ += 5;
    return false;
  }
  if (token == Token::kTrue || token == Token::kFalse) return fail(error("expected ident"));
  return fail(invalid_type("a boolean"));
}

Status Reader::read_null() {
  auto token = TAVRIN_TRY(peek());
  if (token != Token::kNull) return fail(invalid_type("unit"));
  if (in_.substr(pos_, 4) != "null") return fail(error("expected ident"));
  pos_ += 4;
  return {};
}

Status Reader::read_byte_array(std::vector<uint8_t>& out) {
  TAVRIN_TRY(begin_array());
  out.clear();
  const char* const base = in_.data();
  const char* const end = base + in_.size();
  for (;;) {
    // Fast path over the common shape: optional "," then 1 to 3 digits
    // (no leading zero, at most 255) followed by "," or "]". Anything else
    // goes through the general reader with its errors.
    const char* p = base + pos_;
    bool first = first_.back();
    std::vector<uint8_t>::size_type before = out.size();
    while (p < end) {
      if (*p == ']') break;
      const char* q = p;
      if (!first) {
        if (*q != ',') break;
        ++q;
      }
      if (q >= end || !is_digit(*q)) break;
      unsigned value = static_cast<unsigned>(*q - '0');
      const char* r = q + 1;
      if (value != 0) {
        while (r < end && r - q < 3 && is_digit(*r)) value = value * 10 + static_cast<unsigned>(*r++ - '0');
      }
      if (r >= end || value > 255 || (*r != ',' && *r != ']')) break;
      out.push_back(static_cast<uint8_t>(value));
      first = false;
      p = r;
    }
    pos_ = static_cast<size_t>(p - base);
    if (out.size() != before) first_.back() = false;
    if (p < end && *p == ']') {
      ++pos_;
      first_.pop_back();
      --depth_;
      return {};
    }
    bool more = TAVRIN_TRY(next_element());
    if (!more) return {};
    uint64_t value = TAVRIN_TRY(read_unsigned(255, "u8"));
    out.push_back(static_cast<uint8_t>(value));
  }
}

Status Reader::skip_scalar(Token token) {
  switch (token) {
    case Token::kString:
      TAVRIN_TRY(read_string());
      return {};
    case Token::kNumber: {
      bool negative = false;
      bool integral = true;
      TAVRIN_TRY(scan_number(negative, integral));
      return {};
    }
    case Token::kTrue:
    case Token::kFalse:
      TAVRIN_TRY(read_bool());
      return {};
    case Token::kNull:
      return read_null();
    case Token::kObject:
    case Token::kArray:
      break;
  }
  return {};
}

Status Reader::skip_value() {
  // The containers this skip has opened, innermost last: '{' or '['. The
  // nesting limit (enforced by begin_object/begin_array) bounds its size.
  std::string open;
  for (;;) {
    auto token = TAVRIN_TRY(peek());
    if (token == Token::kObject) {
      TAVRIN_TRY(begin_object());
      open.push_back('{');
    } else if (token == Token::kArray) {
      TAVRIN_TRY(begin_array());
      open.push_back('[');
    } else {
      TAVRIN_TRY(skip_scalar(token));
    }
    // Move to the next value inside the open containers, closing those
    // that end.
    for (;;) {
      if (open.empty()) return {};
      bool another = false;
      if (open.back() == '{') {
        auto key = TAVRIN_TRY(next_key());
        another = key.has_value();
      } else {
        another = TAVRIN_TRY(next_element());
      }
      if (another) break;
      open.pop_back();
    }
  }
}

Result<size_t> Reader::skip_rest_of_array() {
  size_t count = 0;
  for (;;) {
    TAVRIN_TRY(skip_value());
    ++count;
    if (!TAVRIN_TRY(next_element())) return count;
  }
}

Result<size_t> Reader::read_fixed_name(const std::string_view* names, size_t count) {
  auto lookup = [&](std::string_view name) -> Result<size_t> {
    for (size_t i = 0; i < count; ++i)
      if (names[i] == name) return i;
    return fail(error(fmt::format("unknown variant `{}`, {}", name, expected_tags(names, count))));
  };
  auto token = TAVRIN_TRY(peek());
  if (token == Token::kString) return lookup(TAVRIN_TRY(read_string()));
  if (token != Token::kObject) return fail(invalid_type("string or map"));
  // One member, counted before its name is looked at.
  const Mark start = mark();
  TAVRIN_TRY(begin_object());
  size_t members = 0;
  while (TAVRIN_TRY(next_key())) {
    ++members;
    TAVRIN_TRY(skip_value());
  }
  if (members != 1) return fail(error("invalid value: map, expected map with a single key"));
  rewind(start);
  TAVRIN_TRY(begin_object());
  auto name = TAVRIN_TRY(next_key());
  size_t index = TAVRIN_TRY(lookup(*name));
  // The member's value says nothing: null or an empty object.
  auto payload = TAVRIN_TRY(peek());
  if (payload == Token::kNull) {
    TAVRIN_TRY(read_null());
  } else if (payload == Token::kObject) {
    const Mark before = mark();
    TAVRIN_TRY(begin_object());
    if (TAVRIN_TRY(next_key())) {
      rewind(before);
      return fail(invalid_type("unit"));
    }
  } else {
    return fail(invalid_type("unit"));
  }
  TAVRIN_TRY(next_key());  // the closing brace
  return index;
}

Status Reader::finish() {
  skip_ws();
  if (pos_ < in_.size()) return fail(error("trailing characters"));
  return {};
}

namespace {

// A text as type errors quote it: in double quotes, with quotation marks,
// backslashes and control characters escaped.
std::string quote_for_message(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += fmt::format("\\u{{{:x}}}", byte);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace

std::string Reader::describe_next() {
  auto token = peek();
  if (!token) return "end of input";
  switch (*token) {
    case Token::kObject: return "map";
    case Token::kArray: return "sequence";
    case Token::kNull: return "null";
    case Token::kTrue: return "boolean `true`";
    case Token::kFalse: return "boolean `false`";
    case Token::kString: {
      size_t saved = pos_;
      auto text = read_string();
      std::string found = text ? "string " + quote_for_message(*text) : "string";
      pos_ = saved;
      return found;
    }
    case Token::kNumber: {
      size_t saved = pos_;
      bool negative = false;
      bool integral = true;
      auto text = scan_number(negative, integral);
      pos_ = saved;
      if (!text) return "number";
      std::optional<Number> number = classify_number(*text);
      if (!number) return "number";
      switch (number->kind) {
        case Number::Kind::kUnsigned: return fmt::format("integer `{}`", number->unsigned_value);
        case Number::Kind::kNegative: return fmt::format("integer `{}`", number->negative_value);
        case Number::Kind::kFloat: return fmt::format("floating point `{}`", format_float(number->float_value));
      }
    }
  }
  return "value";
}

Error Reader::invalid_type(std::string_view expected) {
  std::string found = describe_next();
  return error(fmt::format("invalid type: {}, expected {}", found, expected));
}

Error Reader::invalid_type_after(std::string_view expected) {
  std::string found = describe_next();
  if (auto skipped = skip_value(); !skipped) return skipped.error();
  return error(fmt::format("invalid type: {}, expected {}", found, expected));
}

std::optional<Number> classify_number(std::string_view text) {
  Number number;
  bool integral = text.find_first_of(".eE") == std::string_view::npos;
  bool negative = !text.empty() && text.front() == '-';
  if (integral) {
    std::string_view digits = negative ? text.substr(1) : text;
    uint64_t magnitude = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    bool fits = ec == std::errc() && ptr == digits.data() + digits.size();
    if (fits && !negative) {
      number.kind = Number::Kind::kUnsigned;
      number.unsigned_value = magnitude;
      return number;
    }
    if (fits && magnitude != 0 && magnitude <= uint64_t{1} << 63) {
      number.kind = Number::Kind::kNegative;
      number.negative_value = magnitude == uint64_t{1} << 63 ? INT64_MIN : -static_cast<int64_t>(magnitude);
      return number;
    }
  }
  number.kind = Number::Kind::kFloat;
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as (signed) zero; overflow is beyond a double.
    std::string copy(text);
    value = std::strtod(copy.c_str(), nullptr);
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  (void)ptr;
  if (!std::isfinite(value)) return std::nullopt;
  number.float_value = value;
  return number;
}

std::string format_float(double value) {
  // The shortest round-trip digits, laid out with a fraction or an exponent.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  (void)ec;
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  std::string out;
  if (!text.empty() && text.front() == '-') {
    out.push_back('-');
    text.remove_prefix(1);
  }
  size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits.push_back(c);
  int exponent = 0;
  std::string_view exponent_text = text.substr(e + 1);
  if (!exponent_text.empty() && exponent_text.front() == '+') exponent_text.remove_prefix(1);
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
  const int length = static_cast<int>(digits.size());
  const int k = exponent - (length - 1);  // value = digits * 10^k
  const int point = length + k;           // digits before the decimal point
  if (k >= 0 && point <= 16) {
    out += digits;
    out.append(static_cast<size_t>(k), '0');
    out += ".0";
  } else if (point > 0 && point <= 16) {
    out += digits.substr(0, static_cast<size_t>(point));
    out.push_back('.');
    out += digits.substr(static_cast<size_t>(point));
  } else if (point > -5 && point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += digits;
  } else {
    out.push_back(digits[0]);
    if (length > 1) {
      out.push_back('.');
      out += digits.substr(1);
    }
    out += fmt::format("e{}", point - 1);
  }
  return out;
}

void append_escaped_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  size_t run_start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + run_start, i - run_start);
    run_start = i + 1;
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\t': out.append("\\t"); break;
      case '\n': out.append("\\n"); break;
      case '\f': out.append("\\f"); break;
      case '\r': out.append("\\r"); break;
      default:
        out.append("\\u00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
  }
  out.append(text.data() + run_start, text.size() - run_start);
  out.push_back('"');
}

std::string expected_tags(const std::string_view* tags, size_t count) {
  if (count == 0) return "there are no variants";
  if (count == 1) return fmt::format("expected `{}`", tags[0]);
  if (count == 2) return fmt::format("expected `{}` or `{}`", tags[0], tags[1]);
  std::string text = "expected one of ";
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) text += ", ";
    text += fmt::format("`{}`", tags[i]);
  }
  return text;
}

namespace detail {
std::string length_error(size_t found, std::string_view description, size_t count) {
  if (count == 0) return fmt::format("invalid length {}, expected {}", found, description);
  return fmt::format("invalid length {}, expected {} with {} element{}", found, description, count,
                     count == 1 ? "" : "s");
}

std::string leftover_error(size_t found, size_t count) {
  return fmt::format("invalid length {}, expected {} element{} in sequence", found, count, count == 1 ? "" : "s");
}

namespace {

Result<size_t> resolve_tag(Reader& r, const TagRules& rules) {
  auto token = TAVRIN_TRY(r.peek());
  if (token == Token::kString) {
    std::string_view tag = TAVRIN_TRY(r.read_string());
    for (size_t i = 0; i < rules.accepted_count; ++i)
      if (rules.accepted[i] == tag) return rules.accepted_alternative[i];
    return fail(
        r.error(fmt::format("unknown variant `{}`, {}", tag, expected_tags(rules.accepted, rules.accepted_count))));
  }
  if (token == Token::kNumber && rules.index_tags) {
    Number number = TAVRIN_TRY(r.read_number());
    switch (number.kind) {
      case Number::Kind::kUnsigned:
        if (number.unsigned_value < rules.alternative_count) return static_cast<size_t>(number.unsigned_value);
        return fail(r.error(fmt::format("invalid value: integer `{}`, expected variant index 0 <= i < {}",
                                        number.unsigned_value, rules.alternative_count)));
      case Number::Kind::kNegative:
        return fail(r.error(
            fmt::format("invalid type: integer `{}`, expected variant identifier", number.negative_value)));
      case Number::Kind::kFloat:
        return fail(r.error(fmt::format("invalid type: floating point `{}`, expected variant identifier",
                                        format_float(number.float_value))));
    }
  }
  return fail(r.invalid_type_after("variant identifier"));
}

}  // namespace

Result<ScannedTaggedValue> scan_tagged_value(Reader& r, const TagRules& rules) {
  auto token = TAVRIN_TRY(r.peek());
  auto missing_tag = [&] { return r.error(fmt::format("missing field `{}`", rules.tag_key)); };
  ScannedTaggedValue scanned;
  if (token == Token::kObject) {
    scanned.content = r.mark();
    TAVRIN_TRY(r.begin_object());
    bool tagged = false;
    while (auto key = TAVRIN_TRY(r.next_key())) {
      if (*key != rules.tag_key) {
        TAVRIN_TRY(r.skip_value());
        continue;
      }
      if (tagged) return fail(r.error(fmt::format("duplicate field `{}`", rules.tag_key)));
      scanned.alternative = TAVRIN_TRY(resolve_tag(r, rules));
      tagged = true;
    }
    if (!tagged) return fail(missing_tag());
    scanned.end = r.mark();
    return scanned;
  }
  if (token == Token::kArray) {
    scanned.array_form = true;
    TAVRIN_TRY(r.begin_array());
    if (!TAVRIN_TRY(r.next_element())) return fail(missing_tag());
    scanned.alternative = TAVRIN_TRY(resolve_tag(r, rules));
    scanned.content = r.mark();
    while (TAVRIN_TRY(r.next_element())) TAVRIN_TRY(r.skip_value());
    scanned.end = r.mark();
    return scanned;
  }
  return fail(r.invalid_type_after(rules.description));
}

}  // namespace detail

void Writer::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_.push_back(',');
    first_.back() = false;
  }
}

void Writer::begin_object() {
  before_value();
  out_.push_back('{');
  first_.push_back(true);
}

void Writer::key(std::string_view name) {
  if (!first_.back()) out_.push_back(',');
  first_.back() = false;
  append_escaped_string(out_, name);
  out_.push_back(':');
  after_key_ = true;
}

void Writer::end_object() {
  first_.pop_back();
  out_.push_back('}');
}

void Writer::begin_array() {
  before_value();
  out_.push_back('[');
  first_.push_back(true);
}

void Writer::end_array() {
  first_.pop_back();
  out_.push_back(']');
}

void Writer::u64(uint64_t value) {
  before_value();
  char buffer[24];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  out_.append(buffer, static_cast<size_t>(ptr - buffer));
}

void Writer::string(std::string_view value) {
  before_value();
  append_escaped_string(out_, value);
}

void Writer::boolean(bool value) {
  before_value();
  out_.append(value ? "true" : "false");
}

void Writer::byte_array(const uint8_t* data, size_t size) {
  before_value();
  size_t start = out_.size();
  out_.resize(start + size * 4 + 2);
  char* p = out_.data() + start;
  *p++ = '[';
  for (size_t i = 0; i < size; ++i) {
    if (i > 0) *p++ = ',';
    unsigned v = data[i];
    if (v >= 100) {
      *p++ = static_cast<char>('0' + v / 100);
      *p++ = static_cast<char>('0' + v / 10 % 10);
    } else if (v >= 10) {
      *p++ = static_cast<char>('0' + v / 10);
    }
    *p++ = static_cast<char>('0' + v % 10);
  }
  *p++ = ']';
  out_.resize(static_cast<size_t>(p - out_.data()));
}

void Writer::null() {
  before_value();
  out_.append("null");
}

}  // namespace tavrin::json
