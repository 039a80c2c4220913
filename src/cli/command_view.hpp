#pragma once
// The command tree as the program reads it at run time: flat tables of plain
// records that name their texts by offset into one character pool and their
// lists by index ranges into other tables. The tables hold no pointers, so
// the loader has nothing to relocate in them and a position-independent
// executable starts without copying their pages. `Command`, `Arg` and the
// lists below are small views that give the records back as texts and ranges.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#include "cli/spec.hpp"

namespace tavrin::cli {

struct TextRef {
  uint32_t offset = 0;
  uint32_t length = 0;
};

struct IndexRange {
  uint32_t first = 0;
  uint32_t count = 0;
};

inline constexpr uint16_t kNoCheck = 0xffff;

// One argument; the fields mirror `ArgDecl`.
struct ArgRecord {
  TextRef id;
  TextRef long_name;
  TextRef value_name;
  TextRef second_value_name;
  TextRef help;
  TextRef long_help;
  TextRef default_value;
  TextRef default_missing;
  IndexRange choices;            // into the name table
  IndexRange conflicts_with;
  IndexRange requires_args;
  IndexRange visible_aliases;
  IndexRange hidden_aliases;
  IndexRange hidden_choices;
  IndexRange choice_help;
  uint16_t check = kNoCheck;     // into the check table
  Form form = Form::kFlag;
  ValueKind kind = ValueKind::kText;
  char short_name = 0;
  bool no_long = false;
  bool has_default = false;
  bool required = false;
  bool hidden = false;
};

// One command; the fields mirror `CommandDecl`.
struct CommandRecord {
  TextRef name;
  TextRef about;
  TextRef long_about;
  TextRef version;
  IndexRange args;               // into the argument table
  IndexRange subcommands;        // into the command table
  IndexRange visible_aliases;    // into the name table
  IndexRange hidden_aliases;
  Subcommands subcommand_mode = Subcommands::kNone;
  bool help_when_empty = false;
  bool hidden = false;
  bool accepts_anything = false;
};

// Where one tree's tables are. The only pointers of a tree: one such record
// and the table of value checks.
struct TreeTables {
  const char* text;
  const TextRef* names;
  const ArgRecord* args;
  const CommandRecord* commands;
  const ValueCheck* checks;

  std::string_view text_of(TextRef ref) const { return {text + ref.offset, ref.length}; }
};

// A range of records of one table, each given back as a `View`, which is
// made from the tables and a record by `View::make`.
template <typename View, typename Record>
class RecordRange {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = decltype(View::make(nullptr, nullptr));
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = value_type;

    iterator() = default;
    iterator(const TreeTables* tables, const Record* at) : tables_(tables), at_(at) {}
    value_type operator*() const { return View::make(tables_, at_); }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    const TreeTables* tables_ = nullptr;
    const Record* at_ = nullptr;
  };

  RecordRange(const TreeTables* tables, const Record* first, uint32_t count)
      : tables_(tables), first_(first), count_(count) {}

  iterator begin() const { return {tables_, first_}; }
  iterator end() const { return {tables_, first_ + count_}; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  auto operator[](size_t i) const { return View::make(tables_, first_ + i); }

 private:
  const TreeTables* tables_;
  const Record* first_;
  uint32_t count_;
};

struct NameView {
  static std::string_view make(const TreeTables* tables, const TextRef* ref) { return tables->text_of(*ref); }
};
using NameList = RecordRange<NameView, TextRef>;

class Arg {
 public:
  static constexpr Arg make(const TreeTables* tables, const ArgRecord* record) { return Arg(tables, record); }

  std::string_view id() const { return text(r_->id); }
  Form form() const { return r_->form; }
  ValueKind kind() const { return r_->kind; }
  char short_name() const { return r_->short_name; }
  std::string_view long_name() const { return text(r_->long_name); }
  bool no_long() const { return r_->no_long; }
  std::string_view value_name() const { return text(r_->value_name); }
  std::string_view second_value_name() const { return text(r_->second_value_name); }
  std::string_view help() const { return text(r_->help); }
  std::string_view long_help() const { return text(r_->long_help); }
  std::optional<std::string_view> default_value() const {
    return r_->has_default ? std::optional<std::string_view>(text(r_->default_value)) : std::nullopt;
  }
  std::string_view default_missing() const { return text(r_->default_missing); }
  NameList choices() const { return names(r_->choices); }
  ValueCheck validate() const { return r_->check == kNoCheck ? nullptr : t_->checks[r_->check]; }
  bool required() const { return r_->required; }
  bool hidden() const { return r_->hidden; }
  NameList conflicts_with() const { return names(r_->conflicts_with); }
  NameList requires_args() const { return names(r_->requires_args); }
  NameList visible_aliases() const { return names(r_->visible_aliases); }
  NameList hidden_aliases() const { return names(r_->hidden_aliases); }
  NameList hidden_choices() const { return names(r_->hidden_choices); }
  NameList choice_help() const { return names(r_->choice_help); }

  bool is_positional() const { return form() == Form::kPositional || form() == Form::kPositionalList; }
  bool takes_value() const { return form() != Form::kFlag; }

 private:
  constexpr Arg(const TreeTables* tables, const ArgRecord* record) : t_(tables), r_(record) {}
  std::string_view text(TextRef ref) const { return t_->text_of(ref); }
  NameList names(IndexRange range) const { return {t_, t_->names + range.first, range.count}; }

  const TreeTables* t_;
  const ArgRecord* r_;
};
using ArgList = RecordRange<Arg, ArgRecord>;

class Command {
 public:
  static constexpr Command make(const TreeTables* tables, const CommandRecord* record) {
    return Command(tables, record);
  }

  std::string_view name() const { return text(r_->name); }
  std::string_view about() const { return text(r_->about); }
  std::string_view long_about() const { return text(r_->long_about); }
  ArgList args() const { return {t_, t_->args + r_->args.first, r_->args.count}; }
  RecordRange<Command, CommandRecord> subcommands() const;
  Subcommands subcommand_mode() const { return r_->subcommand_mode; }
  bool help_when_empty() const { return r_->help_when_empty; }
  bool hidden() const { return r_->hidden; }
  NameList visible_aliases() const { return names(r_->visible_aliases); }
  NameList hidden_aliases() const { return names(r_->hidden_aliases); }
  std::string_view version() const { return text(r_->version); }
  bool accepts_anything() const { return r_->accepts_anything; }


 private:
  constexpr Command(const TreeTables* tables, const CommandRecord* record) : t_(tables), r_(record) {}
  std::string_view text(TextRef ref) const { return t_->text_of(ref); }
  NameList names(IndexRange range) const { return {t_, t_->names + range.first, range.count}; }

  const TreeTables* t_;
  const CommandRecord* r_;
};
using CommandList = RecordRange<Command, CommandRecord>;

inline CommandList Command::subcommands() const {
  return {t_, t_->commands + r_->subcommands.first, r_->subcommands.count};
}

}  // namespace tavrin::cli
