#pragma once
// The session registry's working layer: which agent session, pane and
// window are bound to each document of a project. The rows, their file
// lock and the tmux queries belong to the registry store of the tmux
// router, and the actor transition to the run loop; this layer reaches
// them through `RegistryServices`, which the executable wires up.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-sqlite/actors.hpp"
#include "tavrin-sqlite/session_identity.hpp"

namespace tavrin::sqlite {

struct RegistryEntry {
  std::string pane;
  std::uint32_t pid = 0;
  std::string cwd;
  std::string started;
  std::string session_id;
  std::string file;
  std::string window;
  std::string supervisor_instance_id;

  friend bool operator==(const RegistryEntry&, const RegistryEntry&) = default;
};

// Document key -> entry.
using SessionRegistry = std::map<std::string, RegistryEntry>;

struct ActorClaimRequest {
  std::filesystem::path project_root;
  std::string file;
  std::string session_id;
  std::string pane;
  std::string window;
  std::string caller;  // the origin
  std::string reason;  // the action
};

struct ActorClaim {
  std::uint64_t prior_generation = 0;
  std::uint64_t new_generation = 0;
};

struct OwnershipTransition {
  std::string caller;
  std::string reason;
  std::uint64_t prior_generation = 0;
  std::uint64_t new_generation = 0;
  std::string new_pane;
  std::string old_pane;
  std::string old_window;
  std::string new_window;
};

struct RegistryServices {
  // Registry store: whole-registry load, whole-registry write (rows of
  // documents missing from the map deleted, their actors closed), one-row
  // upsert, and the exclusive registry lock (released when the returned
  // guard is dropped).
  std::function<Result<SessionRegistry>(const std::filesystem::path& state_db)> load_entries;
  std::function<Status(const std::filesystem::path& state_db, const SessionRegistry& registry)> prune_rows;
  std::function<Status(const std::filesystem::path& state_db, const std::string& key, const RegistryEntry& entry)>
      upsert_entry;
  std::function<Result<std::shared_ptr<void>>(const std::filesystem::path& state_db)> acquire_lock;
  // tmux: the window of a pane, none when tmux fails.
  std::function<std::optional<std::string>(const std::string& pane)> window_of_pane;
  // The document actor's ownership transition.
  std::function<Result<ActorClaim>(const ActorClaimRequest& request)> claim_document_actor;
  std::function<std::string(const OwnershipTransition& transition)> format_ownership_transition;
  // Current UTC time as YYYY-MM-DDTHH:MM:SSZ; the system clock when unset.
  std::function<std::string()> utc_now;
};

// Current UTC time as YYYY-MM-DDTHH:MM:SSZ.
std::string utc_timestamp_now();

// The session identity of an entry: its session id, or its key when empty.
std::string_view registry_session_identity(const std::string& key, const RegistryEntry& entry);

// The entry owning a session identity: the smallest `started`, then the
// smallest key.
std::optional<std::pair<std::string, RegistryEntry>> registry_session_first_owner(const SessionRegistry& registry,
                                                                                  std::string_view session_id);

// The owner of a session identity as the registry knows it.
std::optional<FirstDurableOwner> registry_session_identity_owner(const std::filesystem::path& project_root,
                                                                 const SessionRegistry& registry,
                                                                 std::string_view session_id, std::string_view file);

// Keys of entries on `pane` under another session identity.
std::vector<std::string> stale_registry_keys_for_pane(const SessionRegistry& registry, std::string_view pane,
                                                      std::string_view session_id);

// The map as it is saved: keys normalised from each entry's file, empty
// session ids filled with the key, clashes resolved by `started`.
SessionRegistry rebuild_session_registry(const std::filesystem::path& project_root, const SessionRegistry& registry);

Result<SessionRegistry> open_session_registry(const RegistryServices& services, const std::filesystem::path& project_root);
Status save_session_registry(const RegistryServices& services, const std::filesystem::path& project_root,
                             const SessionRegistry& registry);

// The folder whose `.tavrin/state.db` holds a document's registry.
std::filesystem::path registry_root_for_document(const std::filesystem::path& document);

Result<std::optional<RegistryEntry>> find_registry_entry_for_document(const RegistryServices& services,
                                                                      const std::filesystem::path& project_root,
                                                                      std::string_view document_path);
// The pane of the session's first owner in the registry of the current folder.
Result<std::optional<std::string>> lookup_session_registry_entry(const RegistryServices& services,
                                                                 std::string_view session_id);
Result<std::optional<std::string>> registry_pane_for_session_of_document(const RegistryServices& services,
                                                                         const std::filesystem::path& document,
                                                                         std::string_view session_id);
std::filesystem::path registry_entry_document_path(const RegistryEntry& entry);
bool registry_pane_bound_to_document(const SessionRegistry& registry, std::string_view pane,
                                     const std::filesystem::path& document);

// The document's actor record, read from the project's state database.
Result<std::optional<ActorRecord>> find_actor_record_for_key(const std::filesystem::path& project_root,
                                                             std::string_view key);

// Appends "[<utc>] <text>" to `.tavrin/logs/<session id>.log` of the
// document's project; nothing when the document has no project.
Status append_rebind_session_log_line(const std::filesystem::path& document, std::string_view session_id,
                                      std::string_view text, std::string_view utc_now);

struct RebindRequest {
  std::string session_id;
  std::string pane;
  std::string file;
  std::uint32_t pid = 0;
  std::string window;
  std::string cwd;
  std::optional<std::string> supervisor_instance_id;
  std::string origin;
  std::string action;
};

// Binds a pane to a document; the caller holds the registry lock.
Status rebind_session_registry(const RegistryServices& services, const std::filesystem::path& project_root,
                               SessionRegistry& registry, const RebindRequest& request);

// The bind operations: each takes the lock, opens the registry and rebinds.
Status registry_supervisor_register(const RegistryServices& services, const std::filesystem::path& project_root,
                                    RebindRequest request);
Status registry_dispatch_bind(const RegistryServices& services, const std::filesystem::path& project_root,
                              const std::string& session_id, const std::string& pane, const std::string& file,
                              std::uint32_t pid, const std::string& window, const std::string& cwd);
Status registry_claim_bind(const RegistryServices& services, const std::string& session_id, const std::string& pane,
                           const std::string& file, std::uint32_t pid, const std::string& cwd);
Status registry_recover_owner(const RegistryServices& services, const std::filesystem::path& project_root,
                              const std::string& session_id, const std::string& pane, const std::string& file,
                              std::uint32_t pid, const std::string& supervisor_instance_id);

// Removes the first entry carrying the session id (or, without one, keyed
// by it); true when one was removed and the registry saved.
Result<bool> remove_session_registry_entry(const RegistryServices& services, const std::filesystem::path& document,
                                           std::string_view session_id);

}  // namespace tavrin::sqlite
