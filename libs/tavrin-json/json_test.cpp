#include "tavrin-json/json.hpp"

#include <gtest/gtest.h>

namespace sample {

namespace json = tavrin::json;

struct Point {
  uint64_t x = 0;
  uint64_t y = 0;
  std::optional<std::string> label;
  std::optional<std::string> note;
  std::vector<uint64_t> tags;
  friend bool operator==(const Point&, const Point&) = default;
};

constexpr auto json_record(std::type_identity<Point>) {
  return json::record<Point>("struct Point", json::required("x", &Point::x), json::required("y", &Point::y),
                             json::optional("label", &Point::label), json::nullable("note", &Point::note),
                             json::defaulted("tags", &Point::tags));
}

struct One {
  uint64_t n = 0;
  friend bool operator==(const One&, const One&) = default;
};
constexpr auto json_record(std::type_identity<One>) {
  return json::record<One>("struct One", json::required("n", &One::n));
}

struct Shape {
  std::variant<One, std::vector<uint8_t>, json::Unit> value;
  friend bool operator==(const Shape&, const Shape&) = default;
};
constexpr auto json_choice(std::type_identity<Shape>) {
  return json::choice(&Shape::value, "newtype variant", {"One", "Bytes", "Empty"});
}

}  // namespace sample

namespace {

using sample::One;
using sample::Point;
using sample::Shape;
namespace json = tavrin::json;
using tavrin::json::from_json;
using tavrin::json::to_json;

TEST(JsonWriter, WritesDeclaredOrderAndOmissionRules) {
  Point p{.x = 1, .y = 18446744073709551615u, .label = std::nullopt, .note = std::nullopt, .tags = {}};
  EXPECT_EQ(to_json(p), R"({"x":1,"y":18446744073709551615,"note":null})");
  p.label = "a\"b\\c/\x01\b\t\n\f\r\xC3\xA9";
  p.tags = {3};
  EXPECT_EQ(to_json(p), R"({"x":1,"y":18446744073709551615,"label":"a\"b\\c/\u0001\b\t\n\f\r)"
                        "\xC3\xA9"
                        R"(","note":null,"tags":[3]})");
  EXPECT_EQ(to_json(Shape{json::Unit{}}), R"("Empty")");
  EXPECT_EQ(to_json(Shape{std::vector<uint8_t>{0, 255}}), R"({"Bytes":[0,255]})");
  EXPECT_EQ(to_json(Shape{One{7}}), R"({"One":{"n":7}})");
}

TEST(JsonReader, RoundTripsAndAcceptsBothForms) {
  Point p{.x = 5, .y = 6, .label = "l\xF0\x9F\x98\x80", .note = "n", .tags = {1, 2}};
  auto back = from_json<Point>(to_json(p));
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(*back, p);

  auto reordered = from_json<Point>(R"( {"tags":[],"unknown":{"deep":[1,{"x":2}]},"y":2,"x":1,"note":null} )");
  ASSERT_TRUE(reordered) << reordered.error().message();
  EXPECT_EQ(*reordered, (Point{1, 2, std::nullopt, std::nullopt, {}}));

  auto positional = from_json<Point>(R"([1,2,"a",null])");
  ASSERT_TRUE(positional) << positional.error().message();
  EXPECT_EQ(*positional, (Point{1, 2, "a", std::nullopt, {}}));

  auto escaped = from_json<std::string>(R"("\u00e9\ud83d\ude00\/")");
  ASSERT_TRUE(escaped);
  EXPECT_EQ(*escaped, "\xC3\xA9\xF0\x9F\x98\x80/");

  auto unit = from_json<Shape>(R"({"Empty":null})");
  ASSERT_TRUE(unit);
  EXPECT_EQ(unit->value.index(), 2u);
}

struct ErrorCase {
  std::string_view input;
  std::string_view error;
};

TEST(JsonReader, RefusesWithFixedTexts) {
  const ErrorCase point_cases[] = {
      {R"({"x":1})", "missing field `y` at line 1 column 7"},
      {R"({"x":1,"x":2,"y":1})", "duplicate field `x`"},
      {R"([1])", "invalid length 1, expected struct Point with 5 elements"},
      {R"([1,2,"a"])", "invalid length 3, expected struct Point with 5 elements"},
      {R"([1,2,"a",null,[],5])", "trailing characters"},
      {R"({"x":-1,"y":1})", "invalid value: integer `-1`, expected u64"},
      {R"({"x":1.0,"y":1})", "invalid type: floating point `1.0`, expected u64"},
      {R"({"x":1e3,"y":1})", "invalid type: floating point `1000.0`, expected u64"},
      {R"({"x":18446744073709551616,"y":1})", "invalid type: floating point `1.8446744073709552e19`, expected u64"},
      {R"({"x":"1","y":1})", "invalid type: string \"1\", expected u64"},
      {R"({"x":1,"y":1,"tags":{}})", "invalid type: map, expected a sequence"},
      {R"("x")", "invalid type: string \"x\", expected struct Point"},
      {R"({"x":1,"y":1} {})", "trailing characters at line 1 column 15"},
      {R"({"x":1,"y":1)", "EOF while parsing an object"},
      {R"({"x":1,"y":1,})", "trailing comma"},
      {R"({"x":1 "y":1})", "expected `,` or `}`"},
      {R"({"x" 1})", "expected `:`"},
      {R"({"x":01,"y":1})", "expected `,` or `}`"},
      {"{\"label\":\"\xC3\x28\",\"x\":1,\"y\":1}", "invalid unicode code point"},
      {"{\"label\":\"\xED\xA0\x80\",\"x\":1,\"y\":1}", "invalid unicode code point"},
      {"{\"label\":\"a\nb\",\"x\":1,\"y\":1}", "control character (\\u0000-\\u001F) found while parsing a string"},
      {R"({"label":"\ud800","x":1,"y":1})", "unexpected end of hex escape"},
      {R"({"label":"\q","x":1,"y":1})", "invalid escape"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{\n\"x\":1,\n\"y\":true}", "invalid type: boolean `true`, expected u64 at line 3 column 5"},
  };
  for (const auto& c : point_cases) {
    auto r = from_json<Point>(c.input);
    ASSERT_FALSE(r) << c.input;
    EXPECT_NE(r.error().message().find(c.error), std::string::npos)
        << c.input << " gave " << r.error().message();
    EXPECT_NE(r.error().message().find(" at line "), std::string::npos) << r.error().message();
  }
  const ErrorCase shape_cases[] = {
      {R"("One")", "invalid type: unit variant, expected newtype variant"},
      {R"("one")", "unknown variant `one`, expected one of `One`, `Bytes`, `Empty`"},
      {R"({"Bytes":[256]})", "invalid value: integer `256`, expected u8"},
      {R"({"Bytes":[-1]})", "invalid value: integer `-1`, expected u8"},
      {R"({"Bytes":[],"One":{"n":1}})", "expected value"},
      {R"(5)", "expected value"},
  };
  for (const auto& c : shape_cases) {
    auto r = from_json<Shape>(c.input);
    ASSERT_FALSE(r) << c.input;
    EXPECT_NE(r.error().message().find(c.error), std::string::npos)
        << c.input << " gave " << r.error().message();
  }
}

TEST(JsonReader, LimitsNestingDepth) {
  auto nested = [](size_t levels) {
    // An unknown member of a record holding levels - 1 nested arrays, so
    // that the record itself is the first level.
    std::string text = R"({"x":1,"y":2,"deep":)";
    text += std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    return text;
  };
  EXPECT_TRUE(from_json<Point>(nested(127)));
  auto r = from_json<Point>(nested(128));
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message().find("recursion limit exceeded"), std::string::npos);
}

TEST(JsonNumbers, FormatFloatsShortestWithAFractionOrExponent) {
  const std::pair<double, std::string_view> cases[] = {
      {1.5, "1.5"},       {1.0, "1.0"},     {1e100, "1e100"},   {-0.0, "-0.0"},
      {0.001, "0.001"},   {1e-7, "1e-7"},   {123456.0, "123456.0"}, {1e16, "1e16"},
      {1.8446744073709552e19, "1.8446744073709552e19"}, {-2.5e-300, "-2.5e-300"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(tavrin::json::format_float(value), text) << text;
  EXPECT_FALSE(tavrin::json::classify_number("1e400"));
  EXPECT_EQ(tavrin::json::classify_number("1e-400")->float_value, 0.0);
  EXPECT_EQ(tavrin::json::classify_number("-9223372036854775808")->kind, tavrin::json::Number::Kind::kNegative);
}

TEST(JsonReader, RefusesOversizedInput) {
  tavrin::json::ReaderLimits limits;
  limits.max_bytes = 8;
  auto r = from_json<Point>(R"({"x":1,"y":2})", limits);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "input of 13 bytes exceeds the limit of 8 bytes at line 1 column 1");
}

}  // namespace
