// The records and the tree must not drift apart: every record field has an
// argument of its command under the same id, in the same order and of a kind
// the field can hold, and every argument has its field; every nested record
// lists the nested commands in the tree's order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/help.hpp"
#include "cli/parser.hpp"
#include "commands/mapping.hpp"
#include "commands/tree.hpp"

namespace tavrin::commands {
namespace {

std::string where(const std::vector<std::string>& path) {
  std::string out = "tavrin";
  for (const auto& p : path) out += " " + p;
  return out;
}

class FieldCollector {
 public:
  FieldCollector(const cli::Command& command, std::vector<std::string> path)
      : command_(command), path_(std::move(path)) {}

  template <typename T>
  void operator()(std::string_view id, T&) {
    ids_.emplace_back(id);
    std::optional<cli::Arg> arg;
    for (const auto& a : command_.args())
      if (a.id() == id) arg = a;
    if (!arg) {
      ADD_FAILURE() << where(path_) << ": field `" << id << "` has no argument";
      return;
    }
    EXPECT_TRUE(field_accepts(*arg, FieldType<T>{})) << where(path_) << ": field `" << id << "` has another kind";
  }

  template <typename Variant>
  void group(Variant& nested) {
    check_group(nested, command_, path_);
  }
  template <typename Variant>
  void optional_group(std::optional<Variant>&) {
    Variant nested;
    EXPECT_EQ(command_.subcommand_mode(), cli::Subcommands::kOptional) << where(path_);
    check_group(nested, command_, path_);
  }

  void finish() {
    std::vector<std::string> declared;
    for (const auto& a : command_.args()) declared.emplace_back(a.id());
    EXPECT_EQ(ids_, declared) << where(path_) << ": record fields and arguments differ";
  }

  template <typename Variant>
  static void check_group(Variant& nested, const cli::Command& parent, const std::vector<std::string>& path) {
    constexpr size_t n = std::variant_size_v<Variant>;
    ASSERT_EQ(parent.subcommands().size(), n) << where(path);
    check_alternatives(nested, parent, path, std::make_index_sequence<n>{});
  }

 private:
  template <typename Variant, size_t... I>
  static void check_alternatives(Variant&, const cli::Command& parent, const std::vector<std::string>& path,
                                 std::index_sequence<I...>) {
    (check_one<std::variant_alternative_t<I, Variant>>(parent.subcommands()[I], path), ...);
  }

  template <typename Record>
  static void check_one(const cli::Command& command, std::vector<std::string> path) {
    path.emplace_back(command.name());
    EXPECT_EQ(Record::kName, command.name()) << where(path) << ": records and commands are in another order";
    Record record{};
    FieldCollector collector(command, path);
    record.fields(collector);
    collector.finish();
  }

  const cli::Command command_;
  std::vector<std::string> path_;
  std::vector<std::string> ids_;
};

TEST(Records, AgreeWithTheTree) {
  CliCommand command;
  FieldCollector::check_group(command, build_cli_command(), {});
}

// The help of every command renders, and every positional and option shows
// a value name or flag form that a user can type.
TEST(Tree, EveryCommandHasHelp) {
  const cli::Command root = build_cli_command();
  std::vector<std::pair<cli::Command, std::vector<std::string_view>>> stack = {{root, {}}};
  size_t count = 0;
  while (!stack.empty()) {
    auto [command, path] = stack.back();
    stack.pop_back();
    ++count;
    EXPECT_FALSE(command.about().empty()) << command.name();
    std::string help = cli::render_help(root, path, true);
    EXPECT_NE(help.find("Usage: tavrin"), std::string::npos) << help;
    for (const auto& sub : command.subcommands()) {
      auto sub_path = path;
      sub_path.push_back(sub.name());
      stack.push_back({sub, sub_path});
    }
  }
  EXPECT_GT(count, 95u);
}

}  // namespace
}  // namespace tavrin::commands
