#include "cli/parser.hpp"

#include <gtest/gtest.h>

#include "cli/flatten.hpp"
#include "cli/help.hpp"

namespace tavrin::cli {
namespace {

std::optional<std::string> check_policy(std::string_view v) {
  if (v == "auto" || v == "keep-alive" || v == "keep_alive") return std::nullopt;
  return std::string(v);
}

constexpr std::string_view kModes[] = {"fast", "slow"};
constexpr std::string_view kResume[] = {"resume"};
constexpr std::string_view kColAliases[] = {"column"};
constexpr std::string_view kHiddenAlias[] = {"old-name"};

constexpr ArgDecl kStartArgs[] = {
    {.id = "file", .form = Form::kPositional, .kind = ValueKind::kPath, .value_name = "FILE",
     .help = "Path to the session document", .required = true},
    {.id = "branch", .form = Form::kFlag, .short_name = 'b', .no_long = true, .help = "Make a branch"},
    {.id = "resume", .form = Form::kOptionalValue, .value_name = "ID", .help = "Resume", .default_missing = ""},
    {.id = "fresh", .form = Form::kFlag, .help = "Start fresh", .conflicts_with = kResume},
    {.id = "cols", .form = Form::kRepeated, .long_name = "col", .help = "Columns", .visible_aliases = kColAliases},
    {.id = "debounce", .form = Form::kOption, .kind = ValueKind::kUnsigned, .help = "Wait", .default_value = "500"},
    {.id = "mode", .form = Form::kOption, .kind = ValueKind::kChoice, .help = "Mode", .choices = kModes},
    {.id = "policy", .form = Form::kOption, .kind = ValueKind::kCustom, .help = "Policy", .default_value = "auto",
     .validate = &check_policy, .hidden = true},
    {.id = "item", .form = Form::kPair, .value_name = "ID", .second_value_name = "TEXT", .help = "Item text"},
    {.id = "new_name", .form = Form::kOption, .help = "Renamed", .hidden_aliases = kHiddenAlias},
    {.id = "rest", .form = Form::kPositionalList, .value_name = "REST", .help = "More words"},
};

constexpr CommandDecl kQueueSubs[] = {
    {.name = "pause", .about = "Pause the queue"},
    {.name = "resume", .about = "Resume the queue"},
};

constexpr std::string_view kFinalize[] = {"finalize"};
constexpr std::string_view kPending[] = {"pending"};

constexpr CommandDecl kTop[] = {
    {.name = "start", .about = "Start a session", .args = kStartArgs},
    {.name = "queue", .about = "Manage the queue", .subcommands = kQueueSubs,
     .subcommand_mode = Subcommands::kRequired, .help_when_empty = true},
    {.name = "respond", .about = "Persist the response", .visible_aliases = kFinalize},
    {.name = "backlog", .about = "Manage the backlog", .hidden_aliases = kPending},
    {.name = "secret", .about = "Hidden command", .hidden = true},
};

constexpr CommandDecl kRootDecl{.name = "tavrin", .about = "Test tree", .subcommands = kTop,
                            .subcommand_mode = Subcommands::kRequired, .help_when_empty = true,
                            .version = "0.35.144"};
constexpr Command kRoot = flatten<kRootDecl>();

ParseOutcome run(std::vector<std::string> words) {
  words.insert(words.begin(), "tavrin");
  return parse(kRoot, words);
}

struct ErrorCase {
  std::vector<std::string> argv;
  int status;
  std::string fragment;  // expected somewhere in the text
};

TEST(Parser, ExitRequests) {
  const ErrorCase cases[] = {
      {{}, 2, "Usage: tavrin <COMMAND>"},
      {{"queue"}, 2, "Manage the queue"},
      {{"--version"}, 0, "tavrin 0.35.144\n"},
      {{"-V"}, 0, "tavrin 0.35.144\n"},
      {{"start", "--version"}, 2, "error: unexpected argument '--version' found"},
      {{"bogus"}, 2, "error: unrecognized subcommand 'bogus'"},
      {{"start"}, 2, "error: the following required arguments were not provided:\n  <FILE>\n"},
      {{"start", "f", "--nope"}, 2, "error: unexpected argument '--nope' found"},
      {{"start", "f", "-z"}, 2, "error: unexpected argument '-z' found"},
      {{"start", "f", "--mode"}, 2, "error: a value is required for '--mode <MODE>' but none was supplied"},
      {{"start", "f", "--mode", "--fresh"}, 2, "a value is required for '--mode <MODE>'"},
      {{"start", "f", "--mode", "medium"}, 2,
       "error: invalid value 'medium' for '--mode <MODE>'\n  [possible values: fast, slow]"},
      {{"start", "f", "--debounce", "-1"}, 2, "a value is required for '--debounce <DEBOUNCE>'"},
      {{"start", "f", "--debounce", "1.5"}, 2,
       "error: invalid value '1.5' for '--debounce <DEBOUNCE>': invalid digit found in string"},
      {{"start", "f", "--debounce=99999999999999999999"}, 2, "number too large to fit in target type"},
      {{"start", "f", "--debounce="}, 2, "cannot parse integer from empty string"},
      {{"start", "f", "--policy", "never"}, 2, "error: invalid value 'never' for '--policy <POLICY>': never"},
      {{"start", "f", "--fresh", "--resume"}, 2, "error: the argument '--fresh' cannot be used with '--resume [<ID>]'"},
      {{"start", "f", "--fresh", "--fresh"}, 2, "error: the argument '--fresh' cannot be used multiple times"},
      {{"start", "f", "--mode", "fast", "--mode=slow"}, 2, "the argument '--mode <MODE>' cannot be used multiple times"},
      {{"start", "f", "--item", "a"}, 2, "2 values required for '--item <ID> <TEXT>' but 1 was provided"},
      {{"start", "--resume", "f"}, 2, "the following required arguments were not provided"},
      {{"start", "f", "--branch"}, 2, "unexpected argument '--branch' found"},
      {{"start", "f", "--fresh=yes"}, 2, "unexpected value 'yes' for '--fresh'"},
      {{"queue", "stop"}, 2, "unrecognized subcommand 'stop'"},
      {{"queue", "--x"}, 2, "Usage: tavrin queue <COMMAND>"},
      {{"help", "nothing"}, 2, "unrecognized subcommand 'nothing'"},
  };
  for (const auto& c : cases) {
    auto outcome = run(c.argv);
    auto* exit = std::get_if<ExitRequest>(&outcome);
    std::string joined;
    for (const auto& a : c.argv) joined += a + " ";
    ASSERT_NE(exit, nullptr) << joined;
    EXPECT_EQ(exit->status, c.status) << joined;
    EXPECT_EQ(exit->to_stdout, c.status == 0) << joined;
    EXPECT_NE(exit->text.find(c.fragment), std::string::npos) << joined << "\n" << exit->text;
    if (c.status == 2 && c.argv.size() > 0 && c.argv != std::vector<std::string>{"queue"}) {
      EXPECT_TRUE(exit->text.ends_with("\n\nFor more information, try '--help'.\n")) << joined << exit->text;
    }
  }
}

const Matches& start_matches(const ParseOutcome& outcome) {
  const Matches& root = std::get<Matches>(outcome);
  return *root.subcommand();
}

TEST(Parser, ValuesDefaultsAndForms) {
  auto outcome = run({"start", "doc.md", "-b", "--resume", "--col", "a.md,b.md", "--column=c.md", "--item", "x1",
                      "first text", "--item=x2", "second", "--old-name", "n", "--policy", "keep_alive", "tail1",
                      "--", "--tail2"});
  ASSERT_TRUE(std::holds_alternative<Matches>(outcome)) << std::get<ExitRequest>(outcome).text;
  const Matches& m = start_matches(outcome);
  EXPECT_EQ(m.one("file"), "doc.md");
  EXPECT_TRUE(m.flag("branch"));
  EXPECT_FALSE(m.flag("fresh"));
  EXPECT_EQ(m.one("resume"), "");
  EXPECT_EQ(m.many("cols"), (std::vector<std::string>{"a.md,b.md", "c.md"}));
  EXPECT_EQ(m.one("debounce"), "500");
  EXPECT_FALSE(m.present("debounce"));
  EXPECT_EQ(m.one("mode"), std::nullopt);
  EXPECT_EQ(m.one("policy"), "keep_alive");
  EXPECT_EQ(m.one("new_name"), "n");
  ASSERT_EQ(m.pairs("item").size(), 2u);
  EXPECT_EQ(m.pairs("item")[0], (std::pair<std::string, std::string>{"x1", "first text"}));
  EXPECT_EQ(m.pairs("item")[1], (std::pair<std::string, std::string>{"x2", "second"}));
  EXPECT_EQ(m.many("rest"), (std::vector<std::string>{"tail1", "--tail2"}));
}

TEST(Parser, OptionalValueTakesTheNextWord) {
  auto outcome = run({"start", "f", "--resume", "abc", "--debounce", "+7"});
  const Matches& m = start_matches(outcome);
  EXPECT_EQ(m.one("resume"), "abc");
  EXPECT_EQ(m.one("debounce"), "+7");
  EXPECT_FALSE(start_matches(run({"start", "f"})).present("resume"));
}

TEST(Parser, AliasesOfCommands) {
  for (std::string word : {"respond", "finalize"}) {
    auto outcome = run({word});
    ASSERT_TRUE(std::holds_alternative<Matches>(outcome));
    EXPECT_EQ(std::get<Matches>(outcome).subcommand_name(), "respond");
  }
  EXPECT_EQ(std::get<Matches>(run({"pending"})).subcommand_name(), "backlog");
  EXPECT_EQ(std::get<Matches>(run({"secret"})).subcommand_name(), "secret");
  EXPECT_EQ(std::get<Matches>(run({"queue", "pause"})).subcommand()->subcommand_name(), "pause");
}

TEST(Help, HelpCommandAndFlagAgree) {
  auto by_command = std::get<ExitRequest>(run({"help", "start"}));
  auto by_flag = std::get<ExitRequest>(run({"start", "--help"}));
  auto by_short = std::get<ExitRequest>(run({"start", "-h"}));
  EXPECT_EQ(by_command.status, 0);
  EXPECT_EQ(by_command.text, by_flag.text);
  EXPECT_EQ(by_flag.text, by_short.text);  // no long help declared
}

TEST(Help, StartPageLayout) {
  EXPECT_EQ(render_help(kRoot, {"start"}, false),
            "Start a session\n"
            "\n"
            "Usage: tavrin start [OPTIONS] <FILE> [REST]...\n"
            "\n"
            "Arguments:\n"
            "  <FILE>     Path to the session document\n"
            "  [REST]...  More words\n"
            "\n"
            "Options:\n"
            "  -b                         Make a branch\n"
            "      --resume [<ID>]        Resume\n"
            "      --fresh                Start fresh\n"
            "      --col <COLS>           Columns [aliases: column]\n"
            "      --debounce <DEBOUNCE>  Wait [default: 500]\n"
            "      --mode <MODE>          Mode [possible values: fast, slow]\n"
            "      --item <ID> <TEXT>     Item text\n"
            "      --new-name <NEW_NAME>  Renamed\n"
            "  -h, --help                 Print help\n");
}

constexpr std::string_view kStrategies[] = {"merge", "crdt"};
constexpr std::string_view kStrategyHelp[] = {"Three-way merge", "Merge through the CRDT"};
constexpr ArgDecl kConvertArgs[] = {
    {.id = "write", .form = Form::kOption, .kind = ValueKind::kChoice, .help = "Write strategy",
     .choices = kStrategies, .choice_help = kStrategyHelp},
};
constexpr CommandDecl kConvertDecl{.name = "tavrin", .about = "Convert", .args = kConvertArgs};
constexpr Command kConvert = flatten<kConvertDecl>();

TEST(Help, DescribedValuesGetTheirOwnBlockInTheLongForm) {
  EXPECT_EQ(render_help(kConvert, {}, true),
            "Convert\n\nUsage: tavrin [OPTIONS]\n\nOptions:\n"
            "      --write <WRITE>\n"
            "          Write strategy\n\n"
            "          Possible values:\n"
            "          - merge: Three-way merge\n"
            "          - crdt:  Merge through the CRDT\n\n"
            "  -h, --help\n"
            "          Print help (see a summary with '-h')\n");
  EXPECT_NE(render_help(kConvert, {}, false).find("Write strategy [possible values: merge, crdt]"), std::string::npos);
}

TEST(Help, RootPageListsVisibleCommandsThenHelp) {
  EXPECT_EQ(render_help(kRoot, {}, false),
            "Test tree\n"
            "\n"
            "Usage: tavrin <COMMAND>\n"
            "\n"
            "Commands:\n"
            "  start    Start a session\n"
            "  queue    Manage the queue\n"
            "  respond  Persist the response [aliases: finalize]\n"
            "  backlog  Manage the backlog\n"
            "  help     Print this message or the help of the given subcommand(s)\n"
            "\n"
            "Options:\n"
            "  -h, --help     Print help\n"
            "  -V, --version  Print version\n");
}

// A group that takes its own positional before the nested command, and a
// choice with a further accepted spelling that help never lists.
constexpr ArgDecl kGroupArgs[] = {
    {.id = "file", .form = Form::kPositional, .kind = ValueKind::kPath, .value_name = "FILE", .help = "Document",
     .required = true},
};
constexpr ArgDecl kItemArgs[] = {
    {.id = "item", .form = Form::kPositional, .value_name = "ITEM", .help = "Item", .required = true},
};
constexpr std::string_view kFormats[] = {"append", "template"};
constexpr std::string_view kFormatAliases[] = {"inline"};
constexpr ArgDecl kFormatArgs[] = {
    {.id = "format", .form = Form::kOption, .kind = ValueKind::kChoice, .help = "Format", .choices = kFormats,
     .hidden_choices = kFormatAliases},
};
constexpr CommandDecl kGroupSubs[] = {
    {.name = "add", .about = "Add", .args = kItemArgs},
    {.name = "list", .about = "List"},
};
constexpr CommandDecl kGroupTop[] = {
    {.name = "backlog", .about = "Backlog", .args = kGroupArgs, .subcommands = kGroupSubs,
     .subcommand_mode = Subcommands::kRequired, .help_when_empty = true},
    {.name = "convert", .about = "Convert", .args = kFormatArgs},
};
constexpr CommandDecl kGroupRootDecl{.name = "tavrin", .about = "Group tree", .subcommands = kGroupTop,
                                 .subcommand_mode = Subcommands::kRequired};
constexpr Command kGroupRoot = flatten<kGroupRootDecl>();

TEST(Parser, GroupPositionalBeforeNestedCommand) {
  auto outcome = parse(kGroupRoot, {"tavrin", "backlog", "doc.md", "add", "fix"});
  ASSERT_TRUE(std::holds_alternative<Matches>(outcome)) << std::get<ExitRequest>(outcome).text;
  const Matches& backlog = *std::get<Matches>(outcome).subcommand();
  EXPECT_EQ(backlog.one("file"), "doc.md");
  ASSERT_EQ(backlog.subcommand_name(), "add");
  EXPECT_EQ(backlog.subcommand()->one("item"), "fix");

  // A word naming a nested command is that command, so the file is missing.
  auto missing = std::get<ExitRequest>(parse(kGroupRoot, {"tavrin", "backlog", "add", "fix"}));
  EXPECT_NE(missing.text.find("required arguments were not provided:\n  <FILE>"), std::string::npos) << missing.text;
  auto sub_missing = std::get<ExitRequest>(parse(kGroupRoot, {"tavrin", "backlog", "doc.md"}));
  EXPECT_NE(sub_missing.text.find("requires a subcommand"), std::string::npos) << sub_missing.text;
  auto path_file = parse(kGroupRoot, {"tavrin", "backlog", "./list", "list"});
  ASSERT_TRUE(std::holds_alternative<Matches>(path_file));
  EXPECT_EQ(std::get<Matches>(path_file).subcommand()->one("file"), "./list");
}

TEST(Parser, HiddenChoicesAreAcceptedButNotListed) {
  auto outcome = parse(kGroupRoot, {"tavrin", "convert", "--format", "inline"});
  ASSERT_TRUE(std::holds_alternative<Matches>(outcome));
  EXPECT_EQ(std::get<Matches>(outcome).subcommand()->one("format"), "inline");
  auto refused = std::get<ExitRequest>(parse(kGroupRoot, {"tavrin", "convert", "--format", "html"}));
  EXPECT_NE(refused.text.find("[possible values: append, template]"), std::string::npos) << refused.text;
  EXPECT_EQ(render_help(kGroupRoot, {"convert"}, false).find("inline"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::cli
