#pragma once
// Strict JSON records: one declaration per record drives its reader and its
// writer.
//
// A record is a plain struct plus a field table found by argument-dependent
// lookup next to the struct:
//
//   struct Edge { uint64_t dependent = 0; uint64_t dependency = 0; };
//   constexpr auto json_record(std::type_identity<Edge>) {
//     return tavrin::json::record<Edge>("struct Edge",
//         tavrin::json::required("dependent", &Edge::dependent),
//         tavrin::json::required("dependency", &Edge::dependency));
//   }
//
// The reader takes a record from an object (members in any order, unknown
// members skipped, a repeated member refused, missing required members
// refused) or from a positional array (members in declared order, optional
// and defaulted ones may be left off the end). The writer writes compact
// JSON, members in declared order. Tagged choices (one-member objects named
// by a tag, or a bare tag for a choice that carries nothing) are declared
// the same way with `json_choice`; choices tagged by a member of their own
// object ({"kind":"stale","warning":"…"}) with `json_tagged_choice`, and
// enumerations written as a bare name with `json_names`. Types with their
// own encoding provide `json_read(Reader&, T&)` and `json_write(Writer&,
// const T&)` beside them.
//
// Every reader error ends in " at line L column C".

#include <array>
#include <charconv>
#include <map>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "tavrin-base/error.hpp"

namespace tavrin::json {

struct ReaderLimits {
  // Arrays and objects may nest at most max_depth - 1 levels deep.
  size_t max_depth = 128;
  // Inputs longer than this are refused before they are read.
  size_t max_bytes = size_t{256} * 1024 * 1024;
};

enum class Token { kObject, kArray, kString, kNumber, kTrue, kFalse, kNull };

// A number as JSON text holds it: an unsigned integer, a negative integer
// (-1 down to the smallest 64-bit one) or, for every other number (with a
// fraction or an exponent, -0, or an integer beyond both ranges), a double.
struct Number {
  enum class Kind { kUnsigned, kNegative, kFloat };
  Kind kind = Kind::kUnsigned;
  uint64_t unsigned_value = 0;
  int64_t negative_value = 0;
  double float_value = 0;
};
// None for a number beyond the range of a double (1e400).
std::optional<Number> classify_number(std::string_view text);


// One-pass pull reader over a byte string that holds one JSON value.
class Reader {
 public:
  explicit Reader(std::string_view input, ReaderLimits limits = {});

  // An error with the position suffix of the current reading position (of
  // the replay's end while a replay runs, see below).
  Error error(std::string_view text) const;

  // A reading position to come back to.
  struct Mark {
    size_t pos = 0;
    size_t depth = 0;
    bool first = true;  // the open container's "next is the first" flag
  };
  Mark mark() const;

  // Replaying: a value that was read once already (and so is well-formed)
  // is read a second time from `from`. While the replay runs every error is
  // placed at `end`, where the first reading stopped, as if the value had
  // been held in memory, and elements left over at the end of an array are
  // an invalid length rather than trailing characters. Replays nest; the
  // outermost one places the errors. `finish_replay` moves on to `end`.
  struct Replay {
    Mark end;
    bool anchors = false;
  };
  Replay replay(const Mark& from, const Mark& end);
  void finish_replay(const Replay& replay);
  bool replaying() const { return anchor_.has_value(); }

  // The kind of the next value, after white space; fails at the end of input.
  Result<Token> peek();

  // Objects: begin_object consumes "{"; next_key returns the next member
  // name with its ":" consumed, or nothing once the closing "}" is consumed.
  Status begin_object();
  Result<std::optional<std::string_view>> next_key();

  // Arrays: begin_array consumes "["; next_element tells whether another
  // element follows, consuming the "," or the closing "]".
  Status begin_array();
  Result<bool> next_element();

  // A string value, unescaped; refuses invalid UTF-8. The view stays valid
  // until the next read.
  Result<std::string_view> read_string();
  // An unsigned integer not above `max`; `type_name` ("u64", "u8") names it
  // in errors.
  Result<uint64_t> read_unsigned(uint64_t max, std::string_view type_name);
  Result<uint64_t> read_u64() { return read_unsigned(UINT64_MAX, "u64"); }
  Result<bool> read_bool();
  Status read_null();
  // A number of any kind.
  Result<Number> read_number();
  // An array of integers 0..255, read in one tight loop.
  Status read_byte_array(std::vector<uint8_t>& out);
  // Skips one value, however deep, without recursion; the nesting limit
  // holds for skipped values too.
  Status skip_value();
  // Inside an array whose next element has been announced by
  // next_element: skips it and every element after it, consumes the "]"
  // and returns how many elements there were.
  Result<size_t> skip_rest_of_array();
  // A name from a fixed list, given as a string or as an object with one
  // member named by it whose value is null or {}; the index of the name.
  Result<size_t> read_fixed_name(const std::string_view* names, size_t count);

  // After the value: only white space may follow.
  Status finish();

  // "invalid type: <what the next value is>, expected <expected>".
  Error invalid_type(std::string_view expected);
  // The same, placed just past the offending value, which is consumed.
  Error invalid_type_after(std::string_view expected);
  // What the next value is, as type errors describe it: `string "x"`,
  // "integer `5`", "floating point `1.5`", "boolean `true`", "null", "map",
  // "sequence".
  std::string describe_next();

 private:
  void skip_ws();
  Status enter();
  void rewind(const Mark& to);
  Status skip_scalar(Token token);
  Result<std::string_view> scan_number(bool& negative, bool& integral);
  Status parse_string_into(std::string& out);

  std::string_view in_;
  size_t pos_ = 0;
  size_t depth_ = 0;
  std::optional<size_t> anchor_;
  ReaderLimits limits_;
  // Per open container: whether the next element/member is the first.
  std::vector<bool> first_;
  std::string scratch_;
  std::string key_scratch_;
};

// Compact writer appending to a byte buffer.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  void begin_object();
  void key(std::string_view name);
  void end_object();
  void begin_array();
  void end_array();
  void u64(uint64_t value);
  void string(std::string_view value);
  void boolean(bool value);
  void null();
  // An array of integers 0..255.
  void byte_array(const uint8_t* data, size_t size);

 private:
  void before_value();
  std::string& out_;
  // Per open container: true while nothing has been written in it.
  std::vector<bool> first_;
  bool after_key_ = false;
};

// Appends `text` as a JSON string: quotation mark, backslash and the control
// characters escaped, everything else as it is.
void append_escaped_string(std::string& out, std::string_view text);

// The shortest text that reads back as `value`, always with a fraction or an
// exponent: "1.5", "1.0", "1e100", "1.8446744073709552e19", "-0.0".
std::string format_float(double value);

// "expected `A`", "expected `A` or `B`", "expected one of `A`, `B`, `C`".
std::string expected_tags(const std::string_view* tags, size_t count);

// ---------------------------------------------------------------------------
// Declarations

enum class Presence {
  kRequired,   // must be present; always written
  kOptional,   // std::optional member: missing or null is none; written only when set
  kNullable,   // std::optional member: missing or null is none; written as null when unset;
               // required in the array form
  kDefaulted,  // missing gives T{}; written only when it differs from T{}
  kDefaultedWritten,  // missing gives T{}; always written
};

template <class R, class T>
struct Field {
  std::string_view name;
  T R::*member;
  Presence presence;
  // How errors name an unsigned integer member ("u64" when empty).
  std::string_view integer_name = {};
  // A second key the reader takes for the member (never written); the two
  // count as one key, so giving both is a repeated member.
  std::string_view alias = {};

  // The member is a size: errors name it "usize".
  constexpr Field as_size() const {
    Field copy = *this;
    copy.integer_name = "usize";
    return copy;
  }
  constexpr Field also_read_as(std::string_view other) const {
    Field copy = *this;
    copy.alias = other;
    return copy;
  }
};

template <class R, class T>
constexpr Field<R, T> required(std::string_view name, T R::*member) {
  return {name, member, Presence::kRequired};
}
template <class R, class T>
constexpr Field<R, std::optional<T>> optional(std::string_view name, std::optional<T> R::*member) {
  return {name, member, Presence::kOptional};
}
template <class R, class T>
constexpr Field<R, std::optional<T>> nullable(std::string_view name, std::optional<T> R::*member) {
  return {name, member, Presence::kNullable};
}
template <class R, class T>
constexpr Field<R, T> defaulted(std::string_view name, T R::*member) {
  return {name, member, Presence::kDefaulted};
}
template <class R, class T>
constexpr Field<R, T> defaulted_written(std::string_view name, T R::*member) {
  return {name, member, Presence::kDefaultedWritten};
}

template <class R, class... Fs>
struct RecordDecl {
  std::string_view description;  // as errors name the record: "struct Delta"
  std::tuple<Fs...> fields;
};

template <class R, class... Fs>
constexpr RecordDecl<R, Fs...> record(std::string_view description, Fs... fields) {
  return {description, std::tuple<Fs...>(fields...)};
}

// The alternative of a choice that carries nothing.
struct Unit {
  friend bool operator==(const Unit&, const Unit&) = default;
};

template <class C, class V, size_t N>
struct ChoiceDecl {
  V C::*member;                         // the std::variant inside the choice type
  std::string_view data_kind;           // "newtype variant" or "struct variant"
  std::array<std::string_view, N> tags; // one per alternative, in order
};

template <class C, class... Alts>
constexpr ChoiceDecl<C, std::variant<Alts...>, sizeof...(Alts)> choice(
    std::variant<Alts...> C::*member, std::string_view data_kind,
    std::array<std::string_view, sizeof...(Alts)> tags) {
  return {member, data_kind, tags};
}

// A choice whose alternatives are records written as one object that also
// holds the tag member ({"type":"a",...}), or as an array whose first element
// is the tag. `accepted` lists every name the reader takes, in the order its
// errors list them, with the alternative each selects; `tags` are the names
// written. An alternative that carries nothing is `Unit`.
template <class C, class V, size_t N, size_t M>
struct TaggedChoiceDecl {
  V C::*member;
  std::string_view tag_key;      // "type"
  std::string_view description;  // "internally tagged enum StateFact"
  std::array<std::string_view, N> tags;
  std::array<std::string_view, M> accepted;
  std::array<uint16_t, M> accepted_alternative;
  bool index_tags;  // a non-negative integer tag selects the alternative by index
};

enum class IndexTags { kRefused, kAccepted };

template <class C, class... Alts>
constexpr TaggedChoiceDecl<C, std::variant<Alts...>, sizeof...(Alts), sizeof...(Alts)> tagged_choice(
    std::variant<Alts...> C::*member, std::string_view tag_key, std::string_view description,
    std::array<std::string_view, sizeof...(Alts)> tags, IndexTags index_tags) {
  std::array<uint16_t, sizeof...(Alts)> alternative{};
  for (size_t i = 0; i < alternative.size(); ++i) alternative[i] = static_cast<uint16_t>(i);
  return {member, tag_key, description, tags, tags, alternative, index_tags == IndexTags::kAccepted};
}

template <class T>
concept DeclaredRecord = requires { json_record(std::type_identity<T>{}); };
template <class T>
concept DeclaredTaggedChoice = requires { json_tagged_choice(std::type_identity<T>{}); };
// An enumeration written as a bare name: `json_names` gives the names by
// enumerator value, from 0.
template <class T>
concept DeclaredNames = std::is_enum_v<T> && requires { json_names(std::type_identity<T>{}); };
template <class T>
concept DeclaredChoice = requires { json_choice(std::type_identity<T>{}); };
template <class T>
concept CustomCodec = requires(Reader& r, Writer& w, T& v, const T& cv) {
  { json_read(r, v) } -> std::same_as<Status>;
  json_write(w, cv);
};

template <class T>
Status read_value(Reader& r, T& out);
template <class T>
void write_value(Writer& w, const T& value);

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T>
struct IsStringMap<std::map<std::string, T>> : std::true_type {};
template <class T>
struct IsStringSet : std::false_type {};
template <>
struct IsStringSet<std::set<std::string>> : std::true_type {};
// A map keyed by an enumeration written as a bare name.
template <class T>
struct IsNamedKeyMap : std::false_type {};
template <class K, class T>
  requires DeclaredNames<K>
struct IsNamedKeyMap<std::map<K, T>> : std::true_type {};

inline Status read_unsigned_into(Reader& r, uint64_t& out, std::string_view name) {
  auto v = r.read_unsigned(UINT64_MAX, name.empty() ? std::string_view("u64") : name);
  if (!v) return std::unexpected(v.error());
  out = *v;
  return {};
}

template <class Tuple, class F>
Status for_each_indexed(const Tuple& tuple, F&& f) {
  Status status;
  std::apply(
      [&](const auto&... fields) {
        size_t index = 0;
        (void)((status = f(fields, index++), status.has_value()) && ...);
      },
      tuple);
  return status;
}

template <class R, class T>
Status read_field(Reader& r, R& out, const Field<R, T>& field) {
  T& member = out.*field.member;
  if constexpr (IsOptional<T>::value) {
    if (field.presence == Presence::kOptional || field.presence == Presence::kNullable) {
      auto token = r.peek();
      if (!token) return std::unexpected(token.error());
      if (*token == Token::kNull) {
        member.reset();
        return r.read_null();
      }
      member.emplace();
      if constexpr (std::is_same_v<T, std::optional<uint64_t>>) {
        if (!field.integer_name.empty()) return read_unsigned_into(r, *member, field.integer_name);
      }
      return read_value(r, *member);
    }
  }
  if constexpr (std::is_same_v<T, uint64_t>) {
    if (!field.integer_name.empty()) return read_unsigned_into(r, member, field.integer_name);
  }
  return read_value(r, member);
}

template <class R, class T>
void reset_field(R& out, const Field<R, T>& field) {
  out.*field.member = T{};
}

template <class R, class T>
void write_field(Writer& w, const R& in, const Field<R, T>& field) {
  const T& member = in.*field.member;
  switch (field.presence) {
    case Presence::kRequired:
      w.key(field.name);
      write_value(w, member);
      return;
    case Presence::kOptional:
      if constexpr (IsOptional<T>::value) {
        if (member) {
          w.key(field.name);
          write_value(w, *member);
        }
      }
      return;
    case Presence::kNullable:
    case Presence::kDefaultedWritten:
      w.key(field.name);
      write_value(w, member);
      return;
    case Presence::kDefaulted:
      if (!(member == T{})) {
        w.key(field.name);
        write_value(w, member);
      }
      return;
  }
}

// One copy of each declaration, shared by every reader and writer function:
// a function-local copy would be emitted, and relocated at start-up, once
// per function that reads or writes the type.
template <class T>
inline constexpr auto kRecordDecl = json_record(std::type_identity<T>{});
template <class C>
inline constexpr auto kTaggedChoiceDecl = json_tagged_choice(std::type_identity<C>{});
template <class C>
inline constexpr auto kChoiceDecl = json_choice(std::type_identity<C>{});

std::string length_error(size_t found, std::string_view description, size_t count);
// "invalid length <L>, expected <N> elements in sequence".
std::string leftover_error(size_t found, size_t count);

// Array form of a record whose "[" (and any leading tag element) has been
// consumed: one element per field in declared order, then the "]".
template <class T>
Status read_record_elements(Reader& r, T& out) {
  static constexpr const auto& decl = kRecordDecl<T>;
  constexpr size_t count = std::tuple_size_v<decltype(decl.fields)>;
  bool ended = false;
  Status status = for_each_indexed(decl.fields, [&](const auto& field, size_t index) -> Status {
    if (!ended) {
      auto more = r.next_element();
      if (!more) return std::unexpected(more.error());
      ended = !*more;
    }
    if (ended) {
      if (field.presence == Presence::kRequired || field.presence == Presence::kNullable)
        return std::unexpected(r.error(length_error(index, decl.description, count)));
      reset_field(out, field);
      return {};
    }
    return read_field(r, out, field);
  });
  if (!status) return status;
  if (ended) return {};
  auto more = r.next_element();
  if (!more) return std::unexpected(more.error());
  if (!*more) return {};
  if (!r.replaying()) return std::unexpected(r.error("trailing characters"));
  auto rest = r.skip_rest_of_array();
  if (!rest) return std::unexpected(rest.error());
  return std::unexpected(r.error(leftover_error(count + *rest, count)));
}

// Object form of a record whose "{" has been consumed.
template <class T>
Status read_record_members(Reader& r, T& out) {
  static constexpr const auto& decl = kRecordDecl<T>;
  constexpr size_t count = std::tuple_size_v<decltype(decl.fields)>;
  std::array<bool, count> seen{};
  for (;;) {
    auto key = r.next_key();
    if (!key) return std::unexpected(key.error());
    if (!*key) break;
    std::string_view name = **key;
    bool matched = false;
    Status status = for_each_indexed(decl.fields, [&](const auto& field, size_t index) -> Status {
      if (matched || (field.name != name && (field.alias.empty() || field.alias != name))) return {};
      matched = true;
      if (seen[index]) return std::unexpected(r.error("duplicate field `" + std::string(field.name) + "`"));
      seen[index] = true;
      return read_field(r, out, field);
    });
    if (!status) return status;
    if (!matched) TAVRIN_TRY(r.skip_value());
  }
  return for_each_indexed(decl.fields, [&](const auto& field, size_t index) -> Status {
    if (seen[index]) return {};
    if (field.presence == Presence::kRequired)
      return std::unexpected(r.error("missing field `" + std::string(field.name) + "`"));
    reset_field(out, field);
    return {};
  });
}

template <class T>
Status read_record(Reader& r, T& out) {
  static constexpr const auto& decl = kRecordDecl<T>;
  auto token = r.peek();
  if (!token) return std::unexpected(token.error());
  if (*token == Token::kObject) {
    TAVRIN_TRY(r.begin_object());
    return read_record_members(r, out);
  }
  if (*token == Token::kArray) {
    TAVRIN_TRY(r.begin_array());
    return read_record_elements(r, out);
  }
  return std::unexpected(r.invalid_type(decl.description));
}

// The members of a record, without the braces around them.
template <class T>
void write_record_members(Writer& w, const T& value) {
  static constexpr const auto& decl = kRecordDecl<T>;
  std::apply([&](const auto&... fields) { (write_field(w, value, fields), ...); }, decl.fields);
}

template <class T>
void write_record(Writer& w, const T& value) {
  w.begin_object();
  write_record_members(w, value);
  w.end_object();
}

// The first reading of a tagged choice: the whole value, checked for
// syntax, with its tag resolved to an alternative.
struct TagRules {
  std::string_view tag_key;
  std::string_view description;
  const std::string_view* accepted;
  const uint16_t* accepted_alternative;
  size_t accepted_count;
  size_t alternative_count;
  bool index_tags;
};
struct ScannedTaggedValue {
  size_t alternative = 0;
  bool array_form = false;
  Reader::Mark content;  // object: before its "{"; array: just past the tag
  Reader::Mark end;      // just past the closing bracket
};
Result<ScannedTaggedValue> scan_tagged_value(Reader& r, const TagRules& rules);

template <class V, size_t I = 0>
Status read_tagged_alternative(Reader& r, V& variant, size_t index, bool array_form) {
  if constexpr (I < std::variant_size_v<V>) {
    if (index != I) return read_tagged_alternative<V, I + 1>(r, variant, index, array_form);
    auto& alt = variant.template emplace<I>();
    if constexpr (std::is_same_v<std::variant_alternative_t<I, V>, Unit>) {
      if (!array_form) return r.skip_value();
      auto more = r.next_element();
      if (!more) return std::unexpected(more.error());
      if (!*more) return {};
      auto rest = r.skip_rest_of_array();
      if (!rest) return std::unexpected(rest.error());
      return std::unexpected(r.error(leftover_error(*rest, 0)));
    } else {
      if (array_form) return read_record_elements(r, alt);
      return read_record(r, alt);
    }
  } else {
    return {};
  }
}

template <class C>
Status read_tagged_choice(Reader& r, C& out) {
  static constexpr const auto& decl = kTaggedChoiceDecl<C>;
  static constexpr TagRules rules{decl.tag_key,          decl.description,      decl.accepted.data(),
                                  decl.accepted_alternative.data(), decl.accepted.size(), decl.tags.size(),
                                  decl.index_tags};
  auto scanned = scan_tagged_value(r, rules);
  if (!scanned) return std::unexpected(scanned.error());
  Reader::Replay replay = r.replay(scanned->content, scanned->end);
  Status status = read_tagged_alternative(r, out.*decl.member, scanned->alternative, scanned->array_form);
  r.finish_replay(replay);
  return status;
}

template <class C>
void write_tagged_choice(Writer& w, const C& value) {
  static constexpr const auto& decl = kTaggedChoiceDecl<C>;
  const auto& variant = value.*decl.member;
  std::visit(
      [&](const auto& alt) {
        w.begin_object();
        w.key(decl.tag_key);
        w.string(decl.tags[variant.index()]);
        if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(alt)>, Unit>) write_record_members(w, alt);
        w.end_object();
      },
      variant);
}

template <class V, size_t I = 0>
Status emplace_and_read(Reader& r, V& variant, size_t index) {
  if constexpr (I < std::variant_size_v<V>) {
    if (index == I) {
      auto& alt = variant.template emplace<I>();
      if constexpr (std::is_same_v<std::variant_alternative_t<I, V>, Unit>) {
        return r.read_null();
      } else {
        return read_value(r, alt);
      }
    }
    return emplace_and_read<V, I + 1>(r, variant, index);
  } else {
    return {};
  }
}

template <class V, size_t I = 0>
bool carries_data(size_t index) {
  if constexpr (I < std::variant_size_v<V>) {
    if (index == I) return !std::is_same_v<std::variant_alternative_t<I, V>, Unit>;
    return carries_data<V, I + 1>(index);
  } else {
    return false;
  }
}

template <class V, size_t I = 0>
void emplace_unit(V& variant, size_t index) {
  if constexpr (I < std::variant_size_v<V>) {
    if (index == I) {
      if constexpr (std::is_same_v<std::variant_alternative_t<I, V>, Unit>) variant.template emplace<I>();
      return;
    }
    emplace_unit<V, I + 1>(variant, index);
  }
}

template <class C>
Status read_choice(Reader& r, C& out) {
  static constexpr const auto& decl = kChoiceDecl<C>;
  using V = std::remove_cvref_t<decltype(out.*decl.member)>;
  auto find = [&](std::string_view tag) -> std::optional<size_t> {
    for (size_t i = 0; i < decl.tags.size(); ++i)
      if (decl.tags[i] == tag) return i;
    return std::nullopt;
  };
  auto unknown = [&](std::string_view tag) {
    return r.error("unknown variant `" + std::string(tag) + "`, " +
                   expected_tags(decl.tags.data(), decl.tags.size()));
  };
  auto token = r.peek();
  if (!token) return std::unexpected(token.error());
  if (*token == Token::kString) {
    auto tag = r.read_string();
    if (!tag) return std::unexpected(tag.error());
    auto index = find(*tag);
    if (!index) return std::unexpected(unknown(*tag));
    if (carries_data<V>(*index))
      return std::unexpected(r.error("invalid type: unit variant, expected " + std::string(decl.data_kind)));
    emplace_unit(out.*decl.member, *index);
    return {};
  }
  if (*token != Token::kObject) return std::unexpected(r.error("expected value"));
  TAVRIN_TRY(r.begin_object());
  auto key = r.next_key();
  if (!key) return std::unexpected(key.error());
  if (!*key) return std::unexpected(r.error("expected value"));
  auto index = find(**key);
  if (!index) return std::unexpected(unknown(**key));
  TAVRIN_TRY(emplace_and_read(r, out.*decl.member, *index));
  auto after = r.next_key();
  if (!after) return std::unexpected(after.error());
  if (*after) return std::unexpected(r.error("expected value"));
  return {};
}

template <class C>
void write_choice(Writer& w, const C& value) {
  static constexpr const auto& decl = kChoiceDecl<C>;
  const auto& variant = value.*decl.member;
  std::visit(
      [&](const auto& alt) {
        std::string_view tag = decl.tags[variant.index()];
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(alt)>, Unit>) {
          w.string(tag);
        } else {
          w.begin_object();
          w.key(tag);
          write_value(w, alt);
          w.end_object();
        }
      },
      variant);
}

}  // namespace detail

namespace detail {
// Reads a JSON array, calling `read_element` once per element, in order.
template <class ReadElement>
Status read_sequence(Reader& r, ReadElement&& read_element) {
  auto token = r.peek();
  if (!token) return std::unexpected(token.error());
  if (*token != Token::kArray) return std::unexpected(r.invalid_type("a sequence"));
  TAVRIN_TRY(r.begin_array());
  for (;;) {
    auto more = r.next_element();
    if (!more) return std::unexpected(more.error());
    if (!*more) return {};
    TAVRIN_TRY(read_element());
  }
}
}  // namespace detail

template <class T>
Status read_value(Reader& r, T& out) {
  if constexpr (DeclaredRecord<T>) {
    return detail::read_record(r, out);
  } else if constexpr (DeclaredChoice<T>) {
    return detail::read_choice(r, out);
  } else if constexpr (DeclaredTaggedChoice<T>) {
    return detail::read_tagged_choice(r, out);
  } else if constexpr (DeclaredNames<T>) {
    static constexpr auto names = json_names(std::type_identity<T>{});
    auto index = r.read_fixed_name(names.data(), names.size());
    if (!index) return std::unexpected(index.error());
    out = static_cast<T>(*index);
    return {};
  } else if constexpr (CustomCodec<T>) {
    return json_read(r, out);
  } else if constexpr (std::is_same_v<T, uint64_t>) {
    auto v = r.read_u64();
    if (!v) return std::unexpected(v.error());
    out = *v;
    return {};
  } else if constexpr (std::is_same_v<T, uint32_t>) {
    auto v = r.read_unsigned(UINT32_MAX, "u32");
    if (!v) return std::unexpected(v.error());
    out = static_cast<uint32_t>(*v);
    return {};
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    auto v = r.read_unsigned(255, "u8");
    if (!v) return std::unexpected(v.error());
    out = static_cast<uint8_t>(*v);
    return {};
  } else if constexpr (std::is_same_v<T, bool>) {
    auto v = r.read_bool();
    if (!v) return std::unexpected(v.error());
    out = *v;
    return {};
  } else if constexpr (std::is_same_v<T, std::string>) {
    auto token = r.peek();
    if (!token) return std::unexpected(token.error());
    if (*token != Token::kString) return std::unexpected(r.invalid_type("a string"));
    auto v = r.read_string();
    if (!v) return std::unexpected(v.error());
    out.assign(v->data(), v->size());
    return {};
  } else if constexpr (detail::IsOptional<T>::value) {
    auto token = r.peek();
    if (!token) return std::unexpected(token.error());
    if (*token == Token::kNull) {
      out.reset();
      return r.read_null();
    }
    out.emplace();
    return read_value(r, *out);
  } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
    return r.read_byte_array(out);
  } else if constexpr (detail::IsVector<T>::value) {
    out.clear();
    return detail::read_sequence(r, [&]() -> Status {
      out.emplace_back();
      return read_value(r, out.back());
    });
  } else if constexpr (detail::IsStringSet<T>::value) {
    // A text given twice counts once.
    out.clear();
    return detail::read_sequence(r, [&]() -> Status {
      std::string element;
      TAVRIN_TRY(read_value(r, element));
      out.insert(std::move(element));
      return {};
    });
  } else if constexpr (detail::IsNamedKeyMap<T>::value) {
    // Keys are names of the key enumeration; a key given twice keeps its
    // later value.
    using Key = typename T::key_type;
    static constexpr auto names = json_names(std::type_identity<Key>{});
    auto token = r.peek();
    if (!token) return std::unexpected(token.error());
    if (*token != Token::kObject) return std::unexpected(r.invalid_type("a map"));
    TAVRIN_TRY(r.begin_object());
    out.clear();
    for (;;) {
      auto key = r.next_key();
      if (!key) return std::unexpected(key.error());
      if (!*key) return {};
      size_t index = 0;
      while (index < names.size() && names[index] != **key) ++index;
      if (index == names.size())
        return std::unexpected(r.error("unknown variant `" + std::string(**key) + "`, " +
                                       expected_tags(names.data(), names.size())));
      typename T::mapped_type element{};
      TAVRIN_TRY(read_value(r, element));
      out.insert_or_assign(static_cast<Key>(index), std::move(element));
    }
  } else if constexpr (detail::IsStringMap<T>::value) {
    // A key given twice keeps its later value.
    TAVRIN_TRY(r.begin_object());
    out.clear();
    for (;;) {
      auto key = r.next_key();
      if (!key) return std::unexpected(key.error());
      if (!*key) return {};
      typename T::mapped_type element{};
      std::string name(**key);
      TAVRIN_TRY(read_value(r, element));
      out.insert_or_assign(std::move(name), std::move(element));
    }
  } else if constexpr (detail::IsPair<T>::value) {
    auto token = r.peek();
    if (!token) return std::unexpected(token.error());
    if (*token != Token::kArray) return std::unexpected(r.invalid_type("a tuple of size 2"));
    TAVRIN_TRY(r.begin_array());
    size_t index = 0;
    auto element = [&](auto& slot) -> Status {
      auto more = r.next_element();
      if (!more) return std::unexpected(more.error());
      if (!*more) return std::unexpected(r.error(detail::length_error(index, "a tuple of size 2", 0)));
      ++index;
      return read_value(r, slot);
    };
    TAVRIN_TRY(element(out.first));
    TAVRIN_TRY(element(out.second));
    auto more = r.next_element();
    if (!more) return std::unexpected(more.error());
    if (*more) return std::unexpected(r.error("trailing characters"));
    return {};
  } else {
    static_assert(sizeof(T) == 0, "type has no JSON declaration");
  }
}

template <class T>
void write_value(Writer& w, const T& value) {
  if constexpr (DeclaredRecord<T>) {
    detail::write_record(w, value);
  } else if constexpr (DeclaredChoice<T>) {
    detail::write_choice(w, value);
  } else if constexpr (DeclaredTaggedChoice<T>) {
    detail::write_tagged_choice(w, value);
  } else if constexpr (DeclaredNames<T>) {
    static constexpr auto names = json_names(std::type_identity<T>{});
    w.string(names[static_cast<size_t>(value)]);
  } else if constexpr (CustomCodec<T>) {
    json_write(w, value);
  } else if constexpr (std::is_same_v<T, uint64_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, uint8_t>) {
    w.u64(value);
  } else if constexpr (std::is_same_v<T, bool>) {
    w.boolean(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    w.string(value);
  } else if constexpr (detail::IsOptional<T>::value) {
    if (value) {
      write_value(w, *value);
    } else {
      w.null();
    }
  } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
    w.byte_array(value.data(), value.size());
  } else if constexpr (detail::IsVector<T>::value) {
    w.begin_array();
    for (const auto& element : value) write_value(w, element);
    w.end_array();
  } else if constexpr (detail::IsStringMap<T>::value) {
    w.begin_object();
    for (const auto& [key, element] : value) {
      w.key(key);
      write_value(w, element);
    }
    w.end_object();
  } else if constexpr (detail::IsStringSet<T>::value) {
    w.begin_array();
    for (const auto& element : value) w.string(element);
    w.end_array();
  } else if constexpr (detail::IsNamedKeyMap<T>::value) {
    static constexpr auto names = json_names(std::type_identity<typename T::key_type>{});
    w.begin_object();
    for (const auto& [key, element] : value) {
      w.key(names[static_cast<size_t>(key)]);
      write_value(w, element);
    }
    w.end_object();
  } else if constexpr (detail::IsPair<T>::value) {
    w.begin_array();
    write_value(w, value.first);
    write_value(w, value.second);
    w.end_array();
  } else {
    static_assert(sizeof(T) == 0, "type has no JSON declaration");
  }
}

// Reads exactly one value of type T from `input` (white space around it
// allowed, nothing else).
template <class T>
Result<T> from_json(std::string_view input, ReaderLimits limits = {}) {
  Reader reader(input, limits);
  T value{};
  TAVRIN_TRY(read_value(reader, value));
  TAVRIN_TRY(reader.finish());
  return value;
}

// Appends the compact JSON of `value` to `out`.
template <class T>
void to_json(const T& value, std::string& out) {
  Writer writer(out);
  write_value(writer, value);
}

template <class T>
std::string to_json(const T& value) {
  std::string out;
  to_json(value, out);
  return out;
}

}  // namespace tavrin::json
