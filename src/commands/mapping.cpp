#include "commands/mapping.hpp"

#include <algorithm>
#include <utility>

#include "tavrin-base/fatal.hpp"

namespace tavrin::commands {

namespace {

bool single_value(const cli::Arg& arg) {
  return arg.form() == cli::Form::kOption || arg.form() == cli::Form::kOptionalValue ||
         arg.form() == cli::Form::kPositional;
}

bool text_like(const cli::Arg& arg) {
  return arg.kind() == cli::ValueKind::kText || arg.kind() == cli::ValueKind::kPath;
}

template <typename E>
bool choices_are_set(const cli::Arg& arg) {
  if (!single_value(arg) || arg.kind() != cli::ValueKind::kChoice) return false;
  auto entries = value_entries(E{});
  if (arg.choices().size() != entries.size()) return false;
  for (size_t i = 0; i < entries.size(); ++i)
    if (arg.choices()[i] != entries[i].name) return false;
  return true;
}

}  // namespace

bool field_accepts(const cli::Arg& arg, FieldType<std::string>) { return single_value(arg) && text_like(arg); }
bool field_accepts(const cli::Arg& arg, FieldType<bool>) { return arg.form() == cli::Form::kFlag; }
bool field_accepts(const cli::Arg& arg, FieldType<uint64_t>) {
  return single_value(arg) && arg.kind() == cli::ValueKind::kUnsigned;
}
bool field_accepts(const cli::Arg& arg, FieldType<uint32_t>) {
  return single_value(arg) && arg.kind() == cli::ValueKind::kCustom && arg.validate() == &check_count32;
}
bool field_accepts(const cli::Arg& arg, FieldType<uint16_t>) {
  return single_value(arg) && arg.kind() == cli::ValueKind::kCustom && arg.validate() == &check_port;
}
bool field_accepts(const cli::Arg& arg, FieldType<std::vector<std::string>>) {
  return (arg.form() == cli::Form::kRepeated || arg.form() == cli::Form::kPositionalList) && text_like(arg);
}
bool field_accepts(const cli::Arg& arg, FieldType<std::vector<std::pair<std::string, std::string>>>) {
  return arg.form() == cli::Form::kPair && text_like(arg);
}
bool field_accepts(const cli::Arg& arg, FieldType<PatchMode>) { return choices_are_set<PatchMode>(arg); }
bool field_accepts(const cli::Arg& arg, FieldType<OrchestrateMode>) {
  return choices_are_set<OrchestrateMode>(arg);
}
bool field_accepts(const cli::Arg& arg, FieldType<TavrinMode>) { return choices_are_set<TavrinMode>(arg); }
bool field_accepts(const cli::Arg& arg, FieldType<TavrinFormat>) { return choices_are_set<TavrinFormat>(arg); }
bool field_accepts(const cli::Arg& arg, FieldType<TavrinWrite>) { return choices_are_set<TavrinWrite>(arg); }
bool field_accepts(const cli::Arg& arg, FieldType<RouteOwnedReapPolicy>) {
  return single_value(arg) && arg.kind() == cli::ValueKind::kCustom && arg.validate() == &check_reap_policy;
}

namespace {

std::string_view name_of_kind(const cli::Arg& arg) {
  switch (arg.form()) {
    case cli::Form::kFlag:
      return "a flag";
    case cli::Form::kRepeated:
    case cli::Form::kPositionalList:
      return "a list";
    case cli::Form::kPair:
      return "a list of pairs";
    default:
      break;
  }
  switch (arg.kind()) {
    case cli::ValueKind::kUnsigned:
      return "an unsigned integer";
    case cli::ValueKind::kChoice:
      return "a value set";
    case cli::ValueKind::kCustom:
      return "a checked value";
    default:
      return "a text";
  }
}

// Converts one accepted value to the field's type.
std::optional<std::string> convert(const std::string& value, std::string*) { return value; }

template <typename T>
std::optional<T> convert(const std::string& value, T*) {
  if constexpr (std::is_same_v<T, uint64_t>) {
    return read_count(value);
  } else if constexpr (std::is_same_v<T, uint32_t>) {
    auto n = read_bounded(value, 4294967295ULL);
    return n ? std::optional<T>(static_cast<T>(*n)) : std::nullopt;
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    auto n = read_bounded(value, 65535);
    return n ? std::optional<T>(static_cast<T>(*n)) : std::nullopt;
  } else if constexpr (std::is_same_v<T, RouteOwnedReapPolicy>) {
    return parse_reap_policy(value);
  } else {
    return parse_value<T>(value);
  }
}

// Reads the fields of one record from the matches of its command, in field
// order; the first failure is kept and ends the reading.
class FieldReader {
 public:
  FieldReader(const cli::Matches& matches, std::vector<std::string_view> path)
      : matches_(matches), path_(std::move(path)) {}

  std::optional<MappingError> error;

  void operator()(std::string_view id, bool& out) {
    if (error) return;
    declared(id, FieldType<bool>{});
    out = matches_.flag(id);
  }

  void operator()(std::string_view id, std::vector<std::string>& out) {
    if (error) return;
    declared(id, FieldType<std::vector<std::string>>{});
    out = matches_.many(id);
  }

  void operator()(std::string_view id, std::vector<std::pair<std::string, std::string>>& out) {
    if (error) return;
    declared(id, FieldType<std::vector<std::pair<std::string, std::string>>>{});
    out = matches_.pairs(id);
  }

  template <typename T>
  void operator()(std::string_view id, std::optional<T>& out) {
    if (error) return;
    declared(id, FieldType<T>{});
    auto value = matches_.one(id);
    if (value) out = converted<T>(id, *value);
  }

  // A value the record cannot do without: given, or a declared default.
  template <typename T>
  void operator()(std::string_view id, T& out) {
    if (error) return;
    declared(id, FieldType<T>{});
    auto value = matches_.one(id);
    if (!value) {
      error = MappingError{path_, "the following required argument was not provided: " + std::string(id)};
      return;
    }
    out = converted<T>(id, *value);
  }

  // The nested command of a group.
  template <typename Variant>
  void group(Variant& out) {
    if (error) return;
    const cli::Matches* sub = matches_.subcommand();
    if (sub == nullptr) {
      error = MappingError{path_, "a subcommand is required but one was not provided"};
      return;
    }
    std::string_view name = sub->command().name();
    if (!select(out, name, std::make_index_sequence<std::variant_size_v<Variant>>{})) {
      error = MappingError{path_, "the subcommand '" + std::string(name) + "' wasn't recognized"};
      return;
    }
    auto path = path_;
    path.push_back(name);
    FieldReader nested(*sub, std::move(path));
    std::visit([&](auto& record) { record.fields(nested); }, out);
    if (nested.error) error = std::move(nested.error);
  }

  // The nested command of `session`, which may be left out.
  template <typename Variant>
  void optional_group(std::optional<Variant>& out) {
    if (error) return;
    const cli::Matches* sub = matches_.subcommand();
    if (sub == nullptr || !is_session_subcommand(sub->command().name())) {
      out.reset();
      return;
    }
    out.emplace();
    group(*out);
  }

 private:
  template <typename Variant, size_t... I>
  static bool select(Variant& out, std::string_view name, std::index_sequence<I...>) {
    return ((std::variant_alternative_t<I, Variant>::kName == name ? (out.template emplace<I>(), true) : false) ||
            ...);
  }

  template <typename T>
  void declared(std::string_view id, FieldType<T> type) const {
    for (const auto& arg : matches_.command().args()) {
      if (arg.id() != id) continue;
      if (!field_accepts(arg, type))
        mismatch(id, "The record reads it with another kind than its declaration, " +
                         std::string(name_of_kind(arg)) + ".");
      return;
    }
    mismatch(id, "No argument of `" + std::string(matches_.command().name()) + "` declares it.");
  }

  template <typename T>
  T converted(std::string_view id, const std::string& value) const {
    auto parsed = convert(value, static_cast<T*>(nullptr));
    if (!parsed) mismatch(id, "The parser accepted a value that the record cannot read.");
    return std::move(*parsed);
  }

  [[noreturn]] static void mismatch(std::string_view id, const std::string& detail) {
    fatal_stop("Mismatch between definition and access of `" + std::string(id) + "`. " + detail);
  }

  const cli::Matches& matches_;
  std::vector<std::string_view> path_;
};

}  // namespace

std::string_view command_name(const CliCommand& command) {
  return std::visit([](const auto& record) { return std::remove_cvref_t<decltype(record)>::kName; }, command);
}

bool is_session_subcommand(std::string_view name) {
  static constexpr std::string_view kNames[] = {"set",           "status",        "history",    "attach",
                                                "restart-supervisor", "restart-agent", "stop-agent", "clear",
                                                "interrupt-clear",    "cancel-turn",   "doctor",     "debug"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

std::expected<Cli, MappingError> commands_from_arg_matches(const cli::Matches& root) {
  Cli cli;
  FieldReader reader(root, {});
  reader.group(cli.command);
  if (reader.error) return std::unexpected(std::move(*reader.error));
  return cli;
}

}  // namespace tavrin::commands
