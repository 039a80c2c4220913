#pragma once
// Turns a declared command tree into the flat tables that the program reads,
// entirely while compiling. The declarations (string views, spans, function
// pointers) are used only in constant evaluation, so they never reach the
// executable; what does is one character pool and tables of plain records,
// which need no relocation at start-up. Use: `flatten<kRoot>()`, where
// `kRoot` is a `constexpr CommandDecl`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cli/command_view.hpp"
#include "cli/spec.hpp"

namespace tavrin::cli {
namespace flat {

struct Sizes {
  size_t text = 0;
  size_t names = 0;
  size_t args = 0;
  size_t commands = 0;
  size_t checks = 0;
};

// Walks a declared tree once and appends every text, list, argument and
// command to growing tables. A command's nested commands take consecutive
// places, as do a command's arguments and the entries of a list.
class Collector {
 public:
  // Texts are counted, and also copied when `text_out` is given (copying
  // them one by one is the costly part of the walk).
  explicit constexpr Collector(char* text_out = nullptr) : text_out_(text_out) {}

  std::vector<TextRef> names;
  std::vector<ArgRecord> args;
  std::vector<CommandRecord> commands;
  std::vector<ValueCheck> checks;

  constexpr void add_tree(const CommandDecl& root) {
    std::vector<const CommandDecl*> order{&root};
    commands.emplace_back();
    for (size_t i = 0; i < order.size(); ++i) {
      const CommandDecl& decl = *order[i];
      CommandRecord record;
      record.subcommands = range(commands.size(), decl.subcommands.size());
      for (const auto& sub : decl.subcommands) {
        order.push_back(&sub);
        commands.emplace_back();
      }
      record.args = range(args.size(), decl.args.size());
      for (const auto& arg : decl.args) args.push_back(arg_record(arg));
      record.name = add_text(decl.name);
      record.about = add_text(decl.about);
      record.long_about = add_text(decl.long_about);
      record.version = add_text(decl.version);
      record.visible_aliases = add_names(decl.visible_aliases);
      record.hidden_aliases = add_names(decl.hidden_aliases);
      record.subcommand_mode = decl.subcommand_mode;
      record.help_when_empty = decl.help_when_empty;
      record.hidden = decl.hidden;
      record.accepts_anything = decl.accepts_anything;
      commands[i] = record;
    }
  }

  constexpr Sizes sizes() const { return {text_size_, names.size(), args.size(), commands.size(), checks.size()}; }

 private:
  char* text_out_;
  size_t text_size_ = 0;

  static constexpr uint32_t narrow(size_t n) {
    if (n > UINT32_MAX) throw "command tree too large";  // stops compilation
    return static_cast<uint32_t>(n);
  }
  static constexpr IndexRange range(size_t first, size_t count) { return {narrow(first), narrow(count)}; }

  constexpr TextRef add_text(std::string_view s) {
    TextRef ref{narrow(text_size_), narrow(s.size())};
    if (text_out_ != nullptr)
      for (char c : s) text_out_[text_size_++] = c;
    else
      text_size_ += s.size();
    return ref;
  }

  constexpr IndexRange add_names(Names list) {
    IndexRange r = range(names.size(), list.size());
    for (auto name : list) {
      TextRef ref = add_text(name);
      names.push_back(ref);
    }
    return r;
  }

  // One entry per checked argument: function pointers cannot be compared
  // while compiling (the comparison is not a constant in every build), so
  // equal checks are not merged. A check matters only to a checked value.
  constexpr uint16_t add_check(const ArgDecl& arg) {
    if (arg.kind != ValueKind::kCustom) return kNoCheck;
    if (checks.size() >= kNoCheck) throw "too many value checks";  // stops compilation
    checks.push_back(arg.validate);
    return static_cast<uint16_t>(checks.size() - 1);
  }

  constexpr ArgRecord arg_record(const ArgDecl& arg) {
    ArgRecord r;
    r.id = add_text(arg.id);
    r.long_name = add_text(arg.long_name);
    r.value_name = add_text(arg.value_name);
    r.second_value_name = add_text(arg.second_value_name);
    r.help = add_text(arg.help);
    r.long_help = add_text(arg.long_help);
    r.has_default = arg.default_value.has_value();
    if (arg.default_value) r.default_value = add_text(*arg.default_value);
    r.default_missing = add_text(arg.default_missing);
    r.choices = add_names(arg.choices);
    r.conflicts_with = add_names(arg.conflicts_with);
    r.requires_args = add_names(arg.requires_args);
    r.visible_aliases = add_names(arg.visible_aliases);
    r.hidden_aliases = add_names(arg.hidden_aliases);
    r.hidden_choices = add_names(arg.hidden_choices);
    r.choice_help = add_names(arg.choice_help);
    r.check = add_check(arg);
    r.form = arg.form;
    r.kind = arg.kind;
    r.short_name = arg.short_name;
    r.no_long = arg.no_long;
    r.required = arg.required;
    r.hidden = arg.hidden;
    return r;
  }
};

consteval Sizes measure(const CommandDecl& root) {
  Collector c;
  c.add_tree(root);
  return c.sizes();
}

template <typename T, size_t N>
constexpr std::array<T, N> to_array(const std::vector<T>& v) {
  std::array<T, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = v[i];
  return out;
}

// The pointer-free tables; they land in read-only data as they are.
template <Sizes S>
struct Tables {
  std::array<char, S.text> text;
  std::array<TextRef, S.names> names;
  std::array<ArgRecord, S.args> args;
  std::array<CommandRecord, S.commands> commands;
};

template <Sizes S>
consteval Tables<S> build(const CommandDecl& root) {
  Tables<S> out{};
  Collector c(out.text.data());
  c.add_tree(root);
  out.names = to_array<TextRef, S.names>(c.names);
  out.args = to_array<ArgRecord, S.args>(c.args);
  out.commands = to_array<CommandRecord, S.commands>(c.commands);
  return out;
}

template <size_t N>
consteval std::array<ValueCheck, N> build_checks(const CommandDecl& root) {
  Collector c;
  c.add_tree(root);
  return to_array<ValueCheck, N>(c.checks);
}

template <const CommandDecl& Root>
struct Flattened {
  static constexpr Sizes sizes = measure(Root);
  static constexpr Tables<sizes> tables = build<sizes>(Root);
  // Kept apart from the tables: these are pointers, and relocated.
  static constexpr std::array<ValueCheck, sizes.checks> checks = build_checks<sizes.checks>(Root);
  static constexpr TreeTables where{tables.text.data(), tables.names.data(), tables.args.data(),
                                    tables.commands.data(), checks.data()};
};

}  // namespace flat

// The root of the flattened tree declared by `Root`.
template <const CommandDecl& Root>
constexpr Command flatten() {
  using F = flat::Flattened<Root>;
  return Command::make(&F::where, F::tables.commands.data());
}

}  // namespace tavrin::cli
