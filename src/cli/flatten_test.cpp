#include "cli/flatten.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin::cli {
namespace {

std::optional<std::string> refuse_all(std::string_view) { return "refused"; }

std::vector<std::string> listed(NameList names) { return {names.begin(), names.end()}; }

constexpr std::string_view kChoices[] = {"fast", "slow"};
constexpr std::string_view kHiddenChoices[] = {"legacy"};
constexpr std::string_view kChoiceHelp[] = {"Quick", "Careful"};
constexpr std::string_view kConflicts[] = {"quiet"};
constexpr std::string_view kRequires[] = {"file"};
constexpr std::string_view kVisible[] = {"tempo"};
constexpr std::string_view kHidden[] = {"pace", "rate"};
constexpr std::string_view kCommandAliases[] = {"go"};

constexpr ArgDecl kRunArgs[] = {
    {.id = "file", .form = Form::kPositional, .kind = ValueKind::kPath, .help = "The file", .required = true},
    {.id = "speed", .form = Form::kOption, .kind = ValueKind::kChoice, .short_name = 's', .long_name = "run-speed",
     .value_name = "HOW", .help = "Speed", .long_help = "How fast to run", .default_value = "fast",
     .choices = kChoices, .conflicts_with = kConflicts, .requires_args = kRequires, .visible_aliases = kVisible,
     .hidden_aliases = kHidden, .hidden_choices = kHiddenChoices, .choice_help = kChoiceHelp},
    {.id = "label", .form = Form::kOptionalValue, .default_value = "", .default_missing = "auto"},
    {.id = "pair", .form = Form::kPair, .value_name = "A", .second_value_name = "B", .hidden = true},
    {.id = "policy", .form = Form::kOption, .kind = ValueKind::kCustom, .no_long = true, .validate = &refuse_all},
    // A check on a value that is not checked is never called, so it is dropped.
    {.id = "quiet", .validate = &refuse_all},
};
constexpr ArgDecl kStopArgs[] = {{.id = "force"}};
constexpr CommandDecl kNested[] = {
    {.name = "stop", .about = "Stop", .args = kStopArgs, .hidden = true},
    {.name = "empty"},
};
constexpr CommandDecl kTop[] = {
    {.name = "run", .about = "Run", .long_about = "Run it all", .args = kRunArgs, .subcommands = kNested,
     .subcommand_mode = Subcommands::kOptional, .help_when_empty = true, .visible_aliases = kCommandAliases},
    {.name = "raw", .accepts_anything = true},
};
constexpr CommandDecl kRootDecl{.name = "tool", .subcommands = kTop, .subcommand_mode = Subcommands::kRequired,
                                .version = "1.2.3"};
constexpr Command kRoot = flatten<kRootDecl>();

TEST(Flatten, KeepsEveryCommandField) {
  EXPECT_EQ(kRoot.name(), "tool");
  EXPECT_EQ(kRoot.version(), "1.2.3");
  EXPECT_EQ(kRoot.subcommand_mode(), Subcommands::kRequired);
  EXPECT_TRUE(kRoot.args().empty());
  ASSERT_EQ(kRoot.subcommands().size(), 2u);

  Command run = kRoot.subcommands()[0];
  EXPECT_EQ(run.name(), "run");
  EXPECT_EQ(run.about(), "Run");
  EXPECT_EQ(run.long_about(), "Run it all");
  EXPECT_EQ(run.subcommand_mode(), Subcommands::kOptional);
  EXPECT_TRUE(run.help_when_empty());
  EXPECT_EQ(listed(run.visible_aliases()), (std::vector<std::string>{"go"}));
  EXPECT_TRUE(run.hidden_aliases().empty());
  EXPECT_EQ(run.args().size(), std::size(kRunArgs));

  Command raw = kRoot.subcommands()[1];
  EXPECT_EQ(raw.name(), "raw");
  EXPECT_TRUE(raw.accepts_anything());
  EXPECT_TRUE(raw.args().empty());
  EXPECT_TRUE(raw.subcommands().empty());

  // Nested commands keep their own arguments, apart from their parent's.
  ASSERT_EQ(run.subcommands().size(), 2u);
  Command stop = run.subcommands()[0];
  EXPECT_EQ(stop.name(), "stop");
  EXPECT_TRUE(stop.hidden());
  ASSERT_EQ(stop.args().size(), 1u);
  EXPECT_EQ(stop.args()[0].id(), "force");
  EXPECT_EQ(run.subcommands()[1].name(), "empty");
  EXPECT_TRUE(run.subcommands()[1].args().empty());
}

TEST(Flatten, KeepsEveryArgumentField) {
  auto args = kRoot.subcommands()[0].args();
  Arg file = args[0];
  EXPECT_EQ(file.id(), "file");
  EXPECT_TRUE(file.is_positional());
  EXPECT_TRUE(file.required());
  EXPECT_EQ(file.kind(), ValueKind::kPath);
  EXPECT_FALSE(file.default_value().has_value());

  Arg speed = args[1];
  EXPECT_EQ(speed.form(), Form::kOption);
  EXPECT_EQ(speed.kind(), ValueKind::kChoice);
  EXPECT_EQ(speed.short_name(), 's');
  EXPECT_EQ(speed.long_name(), "run-speed");
  EXPECT_EQ(speed.value_name(), "HOW");
  EXPECT_EQ(speed.help(), "Speed");
  EXPECT_EQ(speed.long_help(), "How fast to run");
  EXPECT_EQ(speed.default_value(), std::optional<std::string_view>("fast"));
  EXPECT_EQ(listed(speed.choices()), (std::vector<std::string>{"fast", "slow"}));
  EXPECT_EQ(listed(speed.hidden_choices()), (std::vector<std::string>{"legacy"}));
  EXPECT_EQ(listed(speed.choice_help()), (std::vector<std::string>{"Quick", "Careful"}));
  EXPECT_EQ(listed(speed.conflicts_with()), (std::vector<std::string>{"quiet"}));
  EXPECT_EQ(listed(speed.requires_args()), (std::vector<std::string>{"file"}));
  EXPECT_EQ(listed(speed.visible_aliases()), (std::vector<std::string>{"tempo"}));
  EXPECT_EQ(listed(speed.hidden_aliases()), (std::vector<std::string>{"pace", "rate"}));
  EXPECT_EQ(speed.validate(), nullptr);

  // An empty default is still a default.
  Arg label = args[2];
  EXPECT_EQ(label.default_value(), std::optional<std::string_view>(""));
  EXPECT_EQ(label.default_missing(), "auto");

  Arg pair = args[3];
  EXPECT_EQ(pair.second_value_name(), "B");
  EXPECT_TRUE(pair.hidden());

  Arg policy = args[4];
  EXPECT_TRUE(policy.no_long());
  ASSERT_NE(policy.validate(), nullptr);
  EXPECT_EQ(policy.validate()("x"), std::optional<std::string>("refused"));

  EXPECT_EQ(args[5].validate(), nullptr);
}

}  // namespace
}  // namespace tavrin::cli
