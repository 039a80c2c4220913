#include "tavrin-sqlite/session_registry.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "tavrin-base/file_io.hpp"
#include "tavrin-sqlite/state_events.hpp"
#include "tavrin-sqlite/test_support.hpp"

namespace tavrin::sqlite {
namespace {

using testing::TempProject;

void observe_identity(const std::filesystem::path& root, const std::string& event_id, const std::string& path,
                      const std::string& session) {
  supervisor::DocumentSessionIdentityObserved fact{.document_hash = "h", .canonical_path = path, .session_id = session};
  ASSERT_TRUE(append_document_state_event(root, {event_id, std::nullopt, supervisor::StateFact{fact}}));
}

TEST(SessionIdentity, FirstObservationOwnsTheSession) {
  TempProject project;
  auto a = (project.root() / "a.md").string();
  auto b = (project.root() / "b.md").string();
  EXPECT_FALSE(load_document_session_identity(project.root(), "s1", a).value());
  observe_identity(project.root(), "e1", a, "s1");
  observe_identity(project.root(), "e2", b, "s1");
  observe_identity(project.root(), "e3", b, "s2");
  auto for_b = load_document_session_identity(project.root(), "s1", b).value();
  ASSERT_TRUE(for_b);
  EXPECT_EQ(for_b->verdict, OwnerVerdict::kOtherDocument);
  EXPECT_EQ(for_b->owner_file, a);
  EXPECT_EQ(for_b->owner_pane, "");
  EXPECT_EQ(for_b->registered, "state-event:1");
  // Another spelling of the owner's path is the same document.
  auto for_a = load_document_session_identity(project.root(), "s1", "./sub/../a.md").value();
  ASSERT_TRUE(for_a);
  EXPECT_EQ(for_a->verdict, OwnerVerdict::kSameDocument);
}

TEST(SessionIdentity, UnreadablePayloadFailsTheAnswer) {
  TempProject project;
  auto connection = open_and_init_state_db(project.root());
  ASSERT_TRUE(connection);
  ASSERT_TRUE(insert_state_event_row(*connection, "bad", "h", "document", "document_session_identity_observed",
                                     R"({"event_id":"bad","fact":{}} trailing)"));
  auto answer = load_document_session_identity(project.root(), "s1", "a.md");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().message(), "invalid document-session identity event bad at sequence 1");
}

TEST(SessionIdentity, RepeatedMemberFailsAndExtraMembersAreSkipped) {
  TempProject project;
  auto connection = open_and_init_state_db(project.root());
  ASSERT_TRUE(connection);
  const char* fact = R"({"type":"document_session_identity_observed","document_hash":"h","canonical_path":"/p/a.md","session_id":"s1","extra":[1]})";
  ASSERT_TRUE(insert_state_event_row(*connection, "ok", "h", "document", "document_session_identity_observed",
                                     fmt::format(R"({{"event_id":"ok","later":true,"fact":{}}})", fact)));
  auto owner = load_document_session_identity(project.root(), "s1", "/p/a.md");
  ASSERT_TRUE(owner && *owner) << (owner ? "" : owner.error().single_line());
  EXPECT_EQ((*owner)->verdict, OwnerVerdict::kSameDocument);
  ASSERT_TRUE(insert_state_event_row(*connection, "twice", "h", "document", "document_session_identity_observed",
                                     fmt::format(R"({{"event_id":"twice","fact":{},"fact":{}}})", fact, fact)));
  auto repeated = load_document_session_identity(project.root(), "s1", "/p/a.md");
  ASSERT_FALSE(repeated);
  EXPECT_EQ(repeated.error().message(), "invalid document-session identity event twice at sequence 2");
}

// An in-memory registry store standing in for the tmux router's.
struct FakeStore {
  SessionRegistry rows;
  int saves = 0;
  int upserts = 0;
  std::vector<ActorClaimRequest> claims;
  ActorClaim next_claim{1, 2};

  RegistryServices services() {
    RegistryServices s;
    s.load_entries = [this](const std::filesystem::path&) -> Result<SessionRegistry> { return rows; };
    s.prune_rows = [this](const std::filesystem::path&, const SessionRegistry& registry) -> Status {
      rows = registry;
      ++saves;
      return {};
    };
    s.upsert_entry = [this](const std::filesystem::path&, const std::string& key, const RegistryEntry& entry) -> Status {
      rows[key] = entry;
      ++upserts;
      return {};
    };
    s.acquire_lock = [](const std::filesystem::path&) -> Result<std::shared_ptr<void>> {
      return std::shared_ptr<void>(std::make_shared<int>(0));
    };
    s.window_of_pane = [](const std::string&) { return std::optional<std::string>("@7"); };
    s.claim_document_actor = [this](const ActorClaimRequest& request) -> Result<ActorClaim> {
      claims.push_back(request);
      return next_claim;
    };
    s.format_ownership_transition = [](const OwnershipTransition& t) {
      return fmt::format("ownership_transition caller={} reason={} old_window={} new_window={}", t.caller, t.reason,
                         t.old_window, t.new_window);
    };
    s.utc_now = [] { return std::string("2026-01-02T03:04:05Z"); };
    return s;
  }
};

RegistryEntry entry(const std::string& pane, const std::string& session, const std::string& file,
                    const std::string& started = "2026-01-01T00:00:00Z", const std::string& window = "@1") {
  RegistryEntry e;
  e.pane = pane;
  e.session_id = session;
  e.file = file;
  e.started = started;
  e.window = window;
  return e;
}

class Registry : public ::testing::Test {
 protected:
  std::string doc(const std::string& name) { return (project_.root() / name).string(); }
  RebindRequest request(const std::string& session, const std::string& pane, const std::string& file,
                        const std::string& origin = "route") {
    return RebindRequest{session, pane, file, 42, "", project_.root().string(), std::nullopt, origin, "dispatch_bind"};
  }
  Status rebind(const RebindRequest& r) {
    auto services = store_.services();
    SessionRegistry registry = store_.rows;
    return rebind_session_registry(services, project_.root(), registry, r);
  }

  TempProject project_;
  FakeStore store_;
};

TEST_F(Registry, DuplicateIdentityOwnedByAnotherDocumentIsRefused) {
  store_.rows[doc("a.md")] = entry("%1", "s1", doc("a.md"));
  auto refused = rebind(request("s1", "%2", doc("b.md")));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(),
            fmt::format("refusing duplicate session identity s1 for {}: first durable owner is {} in pane %1 "
                        "(registered 2026-01-01T00:00:00Z)",
                        doc("b.md"), doc("a.md")));
  EXPECT_TRUE(store_.claims.empty());
  EXPECT_EQ(store_.saves + store_.upserts, 0);
}

TEST_F(Registry, UnsafeSessionIdIsRefusedBeforeAnythingChanges) {
  auto refused = rebind(request("../escape", "%2", doc("b.md")));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message().rfind("invalid session id", 0), 0u) << refused.error().message();
  EXPECT_EQ(store_.saves + store_.upserts, 0);
  EXPECT_FALSE(std::filesystem::exists(project_.root() / ".tavrin" / "escape.log"));
}

TEST_F(Registry, StaleHoldersOfThePaneAreEvictedThenTheRowStored) {
  store_.rows[doc("other.md")] = entry("%5", "old", doc("other.md"));
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(rebind(request("s1", "%5", doc("a.md"))));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, fmt::format("[registry] removing stale session {} (was pane %5)\n", doc("other.md")));
  EXPECT_EQ(store_.saves, 1);
  EXPECT_EQ(store_.upserts, 1);
  ASSERT_EQ(store_.claims.size(), 1u);
  EXPECT_EQ(store_.claims[0].caller, "route");
  EXPECT_EQ(store_.rows.count(doc("other.md")), 0u);
  EXPECT_EQ(store_.rows.at(doc("a.md")).started, "2026-01-02T03:04:05Z");
}

TEST_F(Registry, MovingADocumentToANewPaneWritesTheTrail) {
  store_.rows[doc("a.md")] = entry("%1", "s1", doc("a.md"), "2026-01-01T00:00:00Z", "");
  ASSERT_TRUE(rebind(request("s1", "%2", doc("a.md"))));
  auto log = read_file(project_.root() / ".tavrin" / "logs" / "s1.log");
  ASSERT_TRUE(log);
  EXPECT_EQ(*log,
            "[2026-01-02T03:04:05Z] ownership_transition caller=route reason=dispatch_bind old_window=unknown "
            "new_window=unknown\n"
            "[2026-01-02T03:04:05Z] session_superseded old_pane=%1 new_pane=%2 old_window=unknown new_window=unknown "
            "prior_generation=1 new_generation=2\n"
            "[2026-01-02T03:04:05Z] session_end origin=registry_rebind pane=%1 next_pane=%2 generation=1 "
            "next_generation=2\n");
  // The same pane again writes no trail.
  ASSERT_TRUE(std::filesystem::remove(project_.root() / ".tavrin" / "logs" / "s1.log"));
  store_.rows[doc("a.md")].pane = "%2";
  ASSERT_TRUE(rebind(request("s1", "%2", doc("a.md"))));
  EXPECT_FALSE(std::filesystem::exists(project_.root() / ".tavrin" / "logs" / "s1.log"));
}

TEST_F(Registry, StartOriginNeverClaimsTheActor) {
  ASSERT_TRUE(rebind(request("s1", "%3", doc("a.md"), "start")));
  EXPECT_TRUE(store_.claims.empty());
  EXPECT_EQ(store_.saves, 1);
  EXPECT_EQ(store_.upserts, 0);
  EXPECT_EQ(store_.rows.at(doc("a.md")).pane, "%3");
}

TEST_F(Registry, StoredRowTakesSessionPaneAndWindowFromTheActorRecord) {
  {
    auto connection = open_and_init_state_db(project_.root());
    ASSERT_TRUE(connection);
    ActorRecord actor;
    actor.document_id = doc("a.md");
    actor.session_id = "actor-session";
    actor.generation = 1;
    actor.pane_id = "%8";
    actor.window_id = "@8";
    actor.harness_id = "h";
    actor.actor_state = ActorState::kReady;
    actor.new_generation = 1;
    ASSERT_TRUE(swap_actor_generation(*connection, std::nullopt, actor, std::nullopt, std::nullopt));
  }
  ASSERT_TRUE(rebind(request("s1", "%3", doc("a.md"), "start")));
  EXPECT_EQ(store_.upserts, 1);
  const RegistryEntry& stored = store_.rows.at(doc("a.md"));
  EXPECT_EQ(stored.session_id, "actor-session");
  EXPECT_EQ(stored.pane, "%8");
  EXPECT_EQ(stored.window, "@8");
  EXPECT_EQ(stored.pid, 42u);
}

TEST_F(Registry, SaveRebuildKeepsLaterStartedAndFillsSessionIds) {
  SessionRegistry registry;
  registry["k1"] = entry("%1", "s1", doc("a.md"), "2026-01-01T00:00:02Z");
  registry["k2"] = entry("%2", "s2", "./a.md", "2026-01-01T00:00:01Z");
  registry[doc("c.md")] = entry("%3", "", "");
  auto rebuilt = rebuild_session_registry(project_.root(), registry);
  ASSERT_EQ(rebuilt.size(), 2u);
  EXPECT_EQ(rebuilt.at(doc("a.md")).session_id, "s1");
  EXPECT_EQ(rebuilt.at(doc("c.md")).session_id, doc("c.md"));
}

TEST_F(Registry, RemoveAnswersWhetherAnEntryWent) {
  store_.rows[doc("a.md")] = entry("%1", "s1", doc("a.md"));
  auto services = store_.services();
  EXPECT_FALSE(remove_session_registry_entry(services, doc("a.md"), "nope").value());
  EXPECT_EQ(store_.saves, 0);
  EXPECT_TRUE(remove_session_registry_entry(services, doc("a.md"), "s1").value());
  EXPECT_TRUE(store_.rows.empty());
}

TEST(RegistryRoot, DocumentOutsideAnyProjectUsesItsFolder) {
  auto folder = std::filesystem::temp_directory_path() / "tavrin-no-project-here";
  std::filesystem::create_directories(folder);
  EXPECT_EQ(registry_root_for_document(folder / "doc.md"), std::filesystem::canonical(folder));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tavrin::sqlite
