// Scenario tests: each runs a command's entry function in a throw-away
// project (git init, .tavrin/) and checks its exact output, the document
// and done-archive files, and the ops.log lines.
#include "tavrin-element-backlog-io/backlog_command.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>

#include "tavrin-base/file_io.hpp"
#include "tavrin-base/process.hpp"
#include "tavrin-element-backlog-io/backlog_effects.hpp"
#include "tavrin-element-backlog-io/done_archive.hpp"
#include "tavrin-element-backlog/item_ids.hpp"
#include "tavrin-hash/digest.hpp"

namespace tavrin::backlog {
namespace {
namespace fs = std::filesystem;
namespace sc = subcommand;

class Scenario : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrin-tracked-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = fs::canonical(pattern);
    auto git = run_process(ProcessSpec{{"git", "init", "-q"}, root_, {}, {}, std::nullopt, std::nullopt});
    ASSERT_TRUE(git) << git.error().message();
    fs::create_directories(root_ / ".tavrin");
    doc_ = root_ / "session.md";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void write_doc(std::string_view text) { ASSERT_TRUE(tavrin::write_state_file_atomically(doc_, text)); }
  std::string doc() { return *read_file(doc_); }
  std::string ops_log() {
    auto text = read_file_if_exists(root_ / ".tavrin" / "logs" / "ops.log");
    return text && *text ? **text : std::string();
  }

  // Runs one backlog or icebox subcommand with --force-disk.
  Status run(bool icebox, TrackedItemSubcommand subcommand) {
    out_.str("");
    err_.str("");
    TrackedItemCommand command{doc_, true, std::move(subcommand)};
    const CommandOutput output{&out_, &err_};
    return icebox ? icebox_command(command, output) : backlog_command(command, output);
  }
  static std::string error_of(const Status& status) { return status ? "" : status.error().message(); }

  fs::path root_;
  fs::path doc_;
  std::ostringstream out_;
  std::ostringstream err_;
};

constexpr std::string_view kDoc =
    "# Session\n\n<!-- agent:backlog -->\n- [ ] [#a1] First thing\n- [/] [#g1] Gated thing\n<!-- /agent:backlog "
    "-->\n\n<!-- agent:icebox -->\n- [ ] [#p1] Parked thing\n<!-- /agent:icebox -->\n";

std::string with_backlog(std::string_view body) {
  return "# Session\n\n<!-- agent:backlog -->\n" + std::string(body) +
         "<!-- /agent:backlog -->\n\n<!-- agent:icebox -->\n- [ ] [#p1] Parked thing\n<!-- /agent:icebox -->\n";
}

TEST_F(Scenario, ListsItemsOfEitherList) {
  write_doc(kDoc);
  ASSERT_TRUE(run(false, sc::List{}));
  EXPECT_EQ(out_.str(), "- [ ] [#a1] First thing\n- [/] [#g1] Gated thing\n");
  ASSERT_TRUE(run(true, sc::List{}));
  EXPECT_EQ(out_.str(), "- [ ] [#p1] Parked thing\n");
  write_doc("<!-- agent:icebox -->\n\n  \n<!-- /agent:icebox -->\n");
  ASSERT_TRUE(run(true, sc::List{}));
  EXPECT_EQ(out_.str(), "(no icebox items)\n");
  EXPECT_EQ(error_of(run(false, sc::List{})), "document has no backlog component");
  EXPECT_EQ(ops_log(), "");
}

TEST_F(Scenario, AddsWritesAtomicallyAndLogsTheDiskWrite) {
  write_doc(kDoc);
  ASSERT_TRUE(run(false, sc::Add{"Fix the login redirect"}));
  const std::string after = with_backlog(
      "- [ ] [#fixloginredirect] Fix the login redirect\n- [ ] [#a1] First thing\n- [/] [#g1] Gated thing\n");
  EXPECT_EQ(doc(), after);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), "");
  const std::string log = ops_log();
  EXPECT_NE(log.find("] pending_write_writeback file=" + doc_.string() +
                     " transport=disk_force reason=force_disk len=" + std::to_string(after.size()) +
                     " hash=" + hash::sha256_hex(after)),
            std::string::npos)
      << log;

  ASSERT_TRUE(run(false, sc::AddGated{"id=rel1 Ship it"}));
  EXPECT_NE(doc().find("- [/] [#rel1] Ship it\n- [ ] [#fixloginredirect]"), std::string::npos);
  EXPECT_NE(error_of(run(false, sc::Add{"id=p1 Clash"})).find("already active under agent:icebox."), std::string::npos);

  ASSERT_TRUE(run(true, sc::Add{"Someday maybe"}));
  EXPECT_NE(doc().find("<!-- agent:icebox -->\n- [ ] [#somedaymaybe] Someday maybe\n- [ ] [#p1]"), std::string::npos);
  const std::string before = doc();
  EXPECT_EQ(error_of(run(true, sc::AddGated{"x"})),
            "tavrin icebox add-gated is not supported; use `tavrin review add` for gated review work");
  EXPECT_EQ(doc(), before);
}

TEST_F(Scenario, MergesARepeatedSymptomAndLogsIt) {
  const std::string key = "[symptom-key invariant=i document=d component=c content_hash=h]";
  write_doc(with_backlog("- [ ] [#b1] Route failed " + key + "\n"));
  ASSERT_TRUE(run(false, sc::Add{"Route failed again " + key}));
  EXPECT_EQ(doc(), with_backlog("- [ ] [#b1] Route failed " + key + "\n  evidence: Route failed again\n"));
  EXPECT_NE(ops_log().find("symptom_dedupe_attached file=" + doc_.string() +
                           " surface=backlog id=b1 invariant=i document=d component=c content_hash=h"),
            std::string::npos);
}

TEST_F(Scenario, EditsRemovesClearsAndReorders) {
  write_doc(kDoc);
  ASSERT_TRUE(run(false, sc::Edit{"#A1", "New wording\n  - sub step"}));
  EXPECT_EQ(doc(), with_backlog("- [ ] [#a1] New wording\n  - [ ] [#" +
                                std::string("a1-") + generate_item_id("a1:sub step", canonical_document_key(doc_), 0, 4) +
                                "] sub step\n- [/] [#g1] Gated thing\n"));
  EXPECT_EQ(error_of(run(false, sc::Edit{"zz", "x"})), "pending edit: no item with id [#zz]");

  write_doc(kDoc);
  ASSERT_TRUE(run(false, sc::Reorder{" g1 ,, a1,"}));
  EXPECT_EQ(doc(), with_backlog("- [/] [#g1] Gated thing\n- [ ] [#a1] First thing\n"));
  EXPECT_EQ(error_of(run(false, sc::Reorder{"a1,nope"})), "pending reorder: no item with id [#nope]");

  ASSERT_TRUE(run(false, sc::Remove{"[ ] [#a1] First thing", false}));
  EXPECT_EQ(doc(), with_backlog("- [/] [#g1] Gated thing\n"));
  ASSERT_TRUE(run(false, sc::Remove{"First thing", false}));
  EXPECT_EQ(err_.str(), "[backlog] no matching item found\n");
  ASSERT_TRUE(run(false, sc::Remove{"Gated", true}));
  EXPECT_EQ(doc(), with_backlog(""));

  write_doc(with_backlog("### Now\n- [ ] [#a1] x\n  more\n\n<!-- keep -->\n"));
  ASSERT_TRUE(run(false, sc::Clear{}));
  EXPECT_EQ(doc(), with_backlog("### Now\n\n<!-- keep -->\n"));
}

TEST_F(Scenario, MarksDoneInWhicheverListHoldsTheId) {
  write_doc(kDoc);
  ASSERT_TRUE(run(false, sc::Done{"#P1"}));
  EXPECT_NE(doc().find("- [x] [#p1] Parked thing"), std::string::npos);
  ASSERT_TRUE(run(true, sc::Done{"g1"}));
  EXPECT_NE(doc().find("- [x] [#g1] Gated thing"), std::string::npos);
  EXPECT_EQ(error_of(run(false, sc::Done{"nowhere"})), "id not found in backlog/icebox: nowhere");
  EXPECT_EQ(error_of(run(false, sc::Done{"#"})), "item id must not be empty");

  write_doc(std::string(kDoc) + std::string("\n<!-- agent:done -->\n- 2025-01-01 [#OLD1] finished\n<!-- /agent:done -->\n"));
  const std::string before = doc();
  ASSERT_TRUE(run(false, sc::Done{"old1"}));
  EXPECT_EQ(err_.str(), "[pending] done: id [#old1] is already resolved; leaving backlog unchanged\n");
  EXPECT_EQ(doc(), before);
}

TEST_F(Scenario, ReapsIntoTheDoneComponentAndReopens) {
  write_doc(with_backlog("- [x] [#a1] First thing\n  note\n- [ ] [#b2] Open thing\n"));
  ASSERT_TRUE(run(false, sc::Reap{}));
  EXPECT_EQ(err_.str(), "[backlog] reaped 1 item(s): a1\n");
  const std::string date = today_date_string();
  EXPECT_EQ(doc(), with_backlog("- [ ] [#b2] Open thing\n") + "\n## Completed / Reaped\n\n<!-- agent:done -->\n- " +
                       date + " [#a1] First thing\n  note\n<!-- /agent:done -->\n");

  ASSERT_TRUE(run(false, sc::Reap{}));
  EXPECT_EQ(err_.str(), "[backlog] no [x] items to reap\n");

  ASSERT_TRUE(run(false, sc::Reopen{"#A1", true}));
  EXPECT_EQ(err_.str(), "[pending] reopened #a1 into backlog and reactivated its queue directive\n");
  EXPECT_EQ(doc(), with_backlog("- [ ] [#a1] First thing\n- [ ] [#b2] Open thing\n") +
                       "\n## Completed / Reaped\n\n<!-- agent:done -->\n<!-- /agent:done -->\n");
  EXPECT_EQ(error_of(run(false, sc::Reopen{"a1", false})),
            "cannot reopen #a1: an open tracked-work item already uses that id");
  EXPECT_EQ(error_of(run(true, sc::Reopen{"a1", true})),
            "icebox reopen cannot enqueue parked work; reopen it into backlog instead");
}

TEST_F(Scenario, ReapRefreshesTheStatusLineOfTheBacklogOnly) {
  write_doc("<!-- agent:status -->\nNote.  Top backlog item: #a1. more\n<!-- /agent:status -->\n" +
            with_backlog("- [x] [#a1] First\n- [/] [#b2] Next\n"));
  ASSERT_TRUE(run(false, sc::Reap{}));
  EXPECT_EQ(doc().substr(0, 72), "<!-- agent:status -->\nNote. Top backlog item: #b2. more\n<!-- /agent:stat");
  write_doc("<!-- agent:status -->\nTop backlog item: #zz.\n<!-- /agent:status -->\n" +
            with_backlog("- [x] [#a1] First\n"));
  ASSERT_TRUE(run(false, sc::Reap{}));
  EXPECT_NE(doc().find("<!-- agent:status -->\nNo open backlog items.\n"), std::string::npos);
  write_doc(std::string("<!-- agent:status -->\nTop backlog item: #zz.\n<!-- /agent:status -->\n") +
            "<!-- agent:icebox -->\n- [x] [#i1] x\n<!-- /agent:icebox -->\n");
  ASSERT_TRUE(run(true, sc::Reap{}));
  EXPECT_NE(doc().find("Top backlog item: #zz."), std::string::npos);
}

TEST_F(Scenario, InstalledReadersTakePart) {
  install_done_or_reaped_id_reader([](const fs::path&) -> Result<std::set<std::string>> {
    return std::set<std::string>{"settled1"};
  });
  install_queue_directive_reactivator(
      [](std::string_view text, std::string_view id) -> Result<std::optional<std::string>> {
        return std::optional(std::string(text) + "queued " + std::string(id) + "\n");
      });
  write_doc(kDoc);
  ASSERT_TRUE(run(false, sc::Done{"settled1"}));
  EXPECT_EQ(err_.str(), "[pending] done: id [#settled1] is already resolved; leaving backlog unchanged\n");
  write_doc(with_backlog("") + "<!-- agent:done -->\n- d [#r1] back\n<!-- /agent:done -->\n");
  ASSERT_TRUE(run(false, sc::Reopen{"r1", true}));
  EXPECT_TRUE(doc().ends_with("<!-- /agent:done -->\nqueued r1\n"));
  install_done_or_reaped_id_reader(nullptr);
  install_queue_directive_reactivator(nullptr);
}

TEST_F(Scenario, ReapBackfillsMissingIdsFirst) {
  write_doc(with_backlog("- [ ] needs an id\n"));
  ASSERT_TRUE(run(false, sc::Reap{}));
  EXPECT_EQ(err_.str(),
            "[backlog] backfilled missing hash ids / checkboxes before reap\n[backlog] no [x] items to reap\n");
  EXPECT_EQ(doc(), with_backlog("- [ ] [#" + unique_item_id("needs an id", canonical_document_key(doc_), {}) +
                                "] needs an id\n"));
}

TEST_F(Scenario, ArchivesToAndReopensFromAnArchiveFile) {
  write_doc(with_backlog("- [x] [#a1] First thing\n") +
            "\n<!-- agent:done archive=docs/work.done.md -->\n<!-- /agent:done -->\n");
  ASSERT_TRUE(run(false, sc::Reap{}));
  const std::string date = today_date_string();
  EXPECT_EQ(*read_file(root_ / "docs" / "work.done.md"),
            "# Tavrin Completed Work\n\n- " + date + " [#a1] First thing\n");
  EXPECT_EQ(doc(), with_backlog("") +
                       "\n<!-- agent:done archive=docs/work.done.md -->\n\n<!-- completed work archived in "
                       "docs/work.done.md -->\n<!-- /agent:done -->\n");

  ASSERT_TRUE(run(true, sc::Reopen{"a1", false}));
  EXPECT_EQ(err_.str(), "[pending] reopened #a1 into icebox\n");
  EXPECT_EQ(*read_file(root_ / "docs" / "work.done.md"), "# Tavrin Completed Work\n\n");
  EXPECT_NE(doc().find("<!-- agent:icebox -->\n- [ ] [#a1] First thing\n- [ ] [#p1]"), std::string::npos);
}

TEST_F(Scenario, FailedReopenLeavesTheArchiveFileAlone) {
  const std::string archive = "# Tavrin Completed Work\n\n- 2025-01-01 [#a1] First thing\n";
  fs::create_directories(root_ / "docs");
  ASSERT_TRUE(tavrin::write_state_file_atomically(root_ / "docs" / "work.done.md", archive));
  write_doc("<!-- agent:backlog -->\n<!-- /agent:backlog -->\n<!-- agent:done archive=docs/work.done.md -->\n"
            "<!-- /agent:done -->\n");
  const std::string before = doc();
  EXPECT_EQ(error_of(run(true, sc::Reopen{"a1", false})), "document has no icebox component");
  EXPECT_EQ(*read_file(root_ / "docs" / "work.done.md"), archive);
  EXPECT_EQ(doc(), before);
  EXPECT_EQ(error_of(run(false, sc::Reopen{"zz", false})), "id not found in done archive: zz");
  EXPECT_EQ(error_of(run(false, sc::Reopen{" # ", false})), "reopened backlog id must not be empty");
  ASSERT_TRUE(run(false, sc::Reopen{"a1", false}));
  EXPECT_EQ(*read_file(root_ / "docs" / "work.done.md"), "# Tavrin Completed Work\n\n");
  EXPECT_EQ(doc(), "<!-- agent:backlog -->\n- [ ] [#a1] First thing\n<!-- /agent:backlog -->\n"
                   "<!-- agent:done archive=docs/work.done.md -->\n<!-- /agent:done -->\n");
}

TEST_F(Scenario, RefusesArchivesOutsideTheProject) {
  const std::pair<const char*, const char*> cases[] = {
      {"../x.done.md", "agent:done archive=../x.done.md must not escape the repository"},
      {"/tmp/x.done.md", "agent:done archive=/tmp/x.done.md must be repo-relative, not absolute"},
      {"notes.md", "agent:done archive=notes.md must point to a .done.md file"},
  };
  for (const auto& [value, message] : cases) EXPECT_EQ(resolve_done_archive_path(doc_, value).error().message(), message);
  fs::create_directory_symlink(fs::temp_directory_path(), root_ / "outside");
  EXPECT_EQ(resolve_done_archive_path(doc_, "outside/new/deeper/x.done.md").error().message(),
            "agent:done archive=outside/new/deeper/x.done.md resolves outside the repository");
  EXPECT_EQ(*resolve_done_archive_path(doc_, "new/x.done.md"), root_ / "new/x.done.md");
}

TEST_F(Scenario, GatesAndBackfills) {
  write_doc(kDoc);
  ASSERT_TRUE(run(false, sc::SetGateType{"G1", " Release "}));
  EXPECT_EQ(err_.str(), "[pending] set gate type [/ Release ] on [#G1]\n");
  EXPECT_NE(doc().find("- [/release] [#g1] Gated thing"), std::string::npos);
  EXPECT_EQ(error_of(run(false, sc::SetGateType{"a1", "release"})),
            "pending set-gate-type: item [#a1] must be gated ([/]) to set a typed gate, current state: [ ]");
  EXPECT_EQ(error_of(run(false, sc::SetGateType{"g1", "re lease"})),
            "invalid gate type: must be alphanumeric/dash/underscore");
  EXPECT_EQ(error_of(run(true, sc::SetGateType{"g1", "R"})),
            "tavrin icebox set-gate-type is not supported for parked work (requested #g1 -> R)");

  ASSERT_TRUE(run(false, sc::SetVerify{"G1", "verify=ops_log:deploy ok"}));
  EXPECT_EQ(err_.str().substr(0, 48), "[pending] set verify predicate on [#G1] (set_at=");
  EXPECT_NE(doc().find("- [/release] [#g1] Gated thing <!-- gate-verify verify=\"deploy ok\" set_at=\""),
            std::string::npos);
  EXPECT_EQ(error_of(run(true, sc::SetVerify{"G1", "verify=x"})),
            "tavrin icebox set-verify is not supported for parked work (requested #G1)");
  ASSERT_TRUE(run(false, sc::Edit{"g1", "Gated thing"}));

  ASSERT_TRUE(run(false, sc::ResolveGate{"RELEASE"}));
  EXPECT_EQ(err_.str(), "[pending] resolved 1 [/RELEASE] item(s): g1\n");
  EXPECT_EQ(out_.str(), "g1\n");
  ASSERT_TRUE(run(false, sc::ResolveGate{"deploy"}));
  EXPECT_EQ(err_.str(), "[pending] no [/deploy] items to resolve in " + doc_.string() + "\n");
  EXPECT_EQ(error_of(run(true, sc::ResolveGate{"x"})),
            "tavrin icebox resolve-gate is not supported for parked work (requested gate type `x`)");

  write_doc(with_backlog("- [ ] [#a1] x\n### Re: stray heading\nline two\n"));
  ASSERT_TRUE(run(false, sc::Backfill{}));
  EXPECT_EQ(err_.str(), "[backlog] removed non-item text (22 bytes) — see ops.log `backlog_non_item_text_dropped`\n");
  EXPECT_NE(ops_log().find("backlog_non_item_text_dropped component=backlog bytes=22 text=### Re: stray heading"),
            std::string::npos);
  ASSERT_TRUE(run(false, sc::Backfill{}));
  EXPECT_EQ(err_.str(), "[backlog] already canonical — no changes\n");
}

TEST_F(Scenario, RefusesADocumentThatIsNotUtf8) {
  write_doc("<!-- agent:backlog -->\n- [ ] [#a] \xff\n<!-- /agent:backlog -->\n");
  const Status status = run(false, sc::List{});
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().message(), "backlog_find_tracked_list_component: failed to read disk document");
  EXPECT_EQ(status.error().causes().front(), "document is not valid UTF-8: " + doc_.string());
}

TEST_F(Scenario, WritesWithoutForceDiskNeedEditorConvergence) {
  write_doc(kDoc);
  TrackedItemCommand command{doc_, false, sc::Add{"x y z"}};
  const CommandOutput output{&out_, &err_};
  const Status status = backlog_command(command, output);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().message(), "pending_write: refused direct disk write for " + doc_.string() +
                                          " because editor convergence did not complete");
  EXPECT_EQ(doc(), kDoc);
}

TEST_F(Scenario, ReviewListAndUngateTasks) {
  write_doc(with_backlog("- [ ] [#zz99] UNGATE #cd34 after QA\n") +
            "\n<!-- agent:review -->\n- [/release] [#ab12] Ship login page #ui next: ask QA\n- [/] [#cd34] Old\n"
            "- [ ] [#op1] open\n<!-- /agent:review -->\n");
  const CommandOutput output{&out_, &err_};
  ASSERT_TRUE(review_list_command({doc_, std::nullopt, std::nullopt, false, false, false}, output));
  EXPECT_EQ(out_.str(), "#ab12 [release]  Ship login page #ui next: ask QA #ui\n    → NEXT: ask QA\n#cd34  Old\n");

  out_.str("");
  ASSERT_TRUE(with_backlog_command_effects(command_line_backlog_effects(), true,
                                           [&] { return review_ungate_tasks_command({doc_}, output); }));
  EXPECT_EQ(out_.str(), "  scanned review: 2 gated item(s)\n  added 1 backlog ungate task(s)\n  (skipped 1 "
                        "already-tracked)\n");
  EXPECT_NE(doc().find("<!-- agent:backlog -->\n- [ ] [#"), std::string::npos);
  EXPECT_NE(doc().find("] [recommended] Ungate review item #ab12 — validate and move to done\n- [ ] [#zz99]"),
            std::string::npos);
  out_.str("");
  ASSERT_TRUE(with_backlog_command_effects(command_line_backlog_effects(), true,
                                           [&] { return review_ungate_tasks_command({doc_}, output); }));
  EXPECT_EQ(out_.str(), "  scanned review: 2 gated item(s)\n  added 0 backlog ungate task(s)\n  (skipped 2 "
                        "already-tracked)\n");
}

TEST_F(Scenario, GatesAnItemIntoReview) {
  write_doc(with_backlog("- [/release] [#a1] Ship\n- [ ] [#b2] Other\n"));
  ASSERT_TRUE(with_backlog_command_effects(command_line_backlog_effects(), true,
                                           [&] { return gate_item_into_review(doc_, "a1"); }));
  EXPECT_EQ(doc(),
            "# Session\n\n<!-- agent:backlog -->\n- [ ] [#b2] Other\n<!-- /agent:backlog -->\n\n## Review\n\n<!-- "
            "agent:review -->\n- [/] [#a1] Ship\n<!-- /agent:review -->\n\n<!-- agent:icebox -->\n- [ ] [#p1] Parked "
            "thing\n<!-- /agent:icebox -->\n");
  const std::string before = doc();
  ASSERT_TRUE(with_backlog_command_effects(command_line_backlog_effects(), true,
                                           [&] { return gate_item_into_review(doc_, "a1"); }));
  EXPECT_EQ(doc(), before);
  const Status missing = with_backlog_command_effects(command_line_backlog_effects(), true,
                                                      [&] { return gate_item_into_review(doc_, "zz"); });
  EXPECT_EQ(error_of(missing), "pending gate: no item with id [#zz]");
}

TEST_F(Scenario, ResolveGateWalksTheProject) {
  write_doc(with_backlog("- [/release] [#k3m9] Ship\n- [/deploy] [#d1] Deploy\n- [/] [#u1] Plain\n"));
  fs::create_directories(root_ / "node_modules");
  fs::create_directories(root_ / ".hidden");
  const std::string other = "<!-- agent:backlog -->\n- [/release] [#n1] x\n<!-- /agent:backlog -->\n";
  ASSERT_TRUE(tavrin::write_state_file_atomically(root_ / "node_modules" / "a.md", other));
  ASSERT_TRUE(tavrin::write_state_file_atomically(root_ / ".hidden" / "b.md", other));
  ASSERT_TRUE(tavrin::write_state_file_atomically(root_ / "notes.MD", other));
  fs::create_directories(root_ / "sub");
  const CommandOutput output{&out_, &err_};
  ASSERT_TRUE(resolve_gate_command({" Release ", std::nullopt}, root_ / "sub", output));
  EXPECT_EQ(err_.str(), "[resolve-gate] " + doc_.string() + ": resolved 1 item(s): k3m9\n[resolve-gate] resolved 1 "
                        "total [/ Release ] item(s)\n");
  EXPECT_EQ(doc(), with_backlog("- [x] [#k3m9] Ship\n- [/deploy] [#d1] Deploy\n- [/] [#u1] Plain\n"));
  EXPECT_EQ(*read_file(root_ / "node_modules" / "a.md"), other);
  EXPECT_EQ(*read_file(root_ / ".hidden" / "b.md"), other);
  EXPECT_EQ(*read_file(root_ / "notes.MD"), other);
  err_.str("");
  ASSERT_TRUE(resolve_gate_command({"release", root_ / "sub"}, root_, output));
  EXPECT_EQ(err_.str(), "[resolve-gate] no [/release] items found under " + (root_ / "sub").string() + "\n");
}

TEST_F(Scenario, ResolveGateOutsideAProjectStaysInTheCurrentFolder) {
  fs::remove_all(root_ / ".tavrin");
  fs::create_directories(root_ / "deep");
  const std::string text = "<!-- agent:backlog -->\n- [/release] [#n1] x\n<!-- /agent:backlog -->\n";
  ASSERT_TRUE(tavrin::write_state_file_atomically(root_ / "deep" / "a.md", text));
  ASSERT_TRUE(tavrin::write_state_file_atomically(root_ / "top.md", text));
  const CommandOutput output{&out_, &err_};
  ASSERT_TRUE(resolve_gate_command({"release", std::nullopt}, root_, output));
  EXPECT_EQ(*read_file(root_ / "deep" / "a.md"), text);
  EXPECT_NE(read_file(root_ / "top.md")->find("- [x] [#n1] x"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::backlog
