#include "tavrin-sqlite/session_registry.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

#include "tavrin-document-io/document_paths.hpp"
#include "tavrin-document/session_id.hpp"
#include "tavrin-sqlite/state_db.hpp"

namespace tavrin::sqlite {

namespace {

std::string now_text(const RegistryServices& services) {
  return services.utc_now ? services.utc_now() : utc_timestamp_now();
}

std::filesystem::path canonical_or_absolute(const std::filesystem::path& path) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec);
  if (ec) absolute = path;
  auto canonical = std::filesystem::canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : canonical;
}

Result<std::shared_ptr<void>> take_lock(const RegistryServices& services, const std::filesystem::path& project_root) {
  return services.acquire_lock(state_db_path(project_root));
}

}  // namespace

std::string utc_timestamp_now() {
  std::time_t now = std::time(nullptr);
  if (now < 0) now = 0;
  std::tm parts{};
  gmtime_r(&now, &parts);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                     parts.tm_hour, parts.tm_min, parts.tm_sec);
}

std::string_view registry_session_identity(const std::string& key, const RegistryEntry& entry) {
  return entry.session_id.empty() ? std::string_view(key) : std::string_view(entry.session_id);
}

std::optional<std::pair<std::string, RegistryEntry>> registry_session_first_owner(const SessionRegistry& registry,
                                                                                  std::string_view session_id) {
  const std::pair<const std::string, RegistryEntry>* best = nullptr;
  for (const auto& item : registry) {
    if (registry_session_identity(item.first, item.second) != session_id) continue;
    if (best == nullptr || item.second.started < best->second.started ||
        (item.second.started == best->second.started && item.first < best->first)) {
      best = &item;
    }
  }
  if (best == nullptr) return std::nullopt;
  return std::make_pair(best->first, best->second);
}

std::optional<FirstDurableOwner> registry_session_identity_owner(const std::filesystem::path& project_root,
                                                                 const SessionRegistry& registry,
                                                                 std::string_view session_id, std::string_view file) {
  auto owner = registry_session_first_owner(registry, session_id);
  if (!owner) return std::nullopt;
  const auto& [key, entry] = *owner;
  std::string document_key = registry_normalize_path(project_root, file);
  std::string owner_file_key = entry.file.empty() ? key : registry_normalize_path(project_root, entry.file);
  FirstDurableOwner answer;
  answer.verdict = (key == document_key || owner_file_key == document_key) ? OwnerVerdict::kSameDocument
                                                                           : OwnerVerdict::kOtherDocument;
  answer.owner_key = key;
  answer.owner_file = entry.file;
  answer.owner_pane = entry.pane;
  answer.registered = entry.started;
  return answer;
}

std::vector<std::string> stale_registry_keys_for_pane(const SessionRegistry& registry, std::string_view pane,
                                                      std::string_view session_id) {
  std::vector<std::string> keys;
  for (const auto& [key, entry] : registry) {
    if (entry.pane == pane && registry_session_identity(key, entry) != session_id) keys.push_back(key);
  }
  return keys;
}

SessionRegistry rebuild_session_registry(const std::filesystem::path& project_root, const SessionRegistry& registry) {
  SessionRegistry rebuilt;
  for (const auto& [old_key, original] : registry) {
    RegistryEntry entry = original;
    // An entry written before session ids were recorded keeps the identity
    // it had: its old key.
    if (entry.session_id.empty()) entry.session_id = old_key;
    std::string key = registry_normalize_path(project_root, entry.file.empty() ? old_key : entry.file);
    auto found = rebuilt.find(key);
    if (found == rebuilt.end()) {
      rebuilt.emplace(std::move(key), std::move(entry));
      continue;
    }
    bool kept_has = !found->second.session_id.empty();
    bool new_has = !entry.session_id.empty();
    if (kept_has != new_has) {
      if (new_has) found->second = std::move(entry);
    } else if (entry.started >= found->second.started) {
      found->second = std::move(entry);
    }
  }
  return rebuilt;
}

Result<SessionRegistry> open_session_registry(const RegistryServices& services,
                                              const std::filesystem::path& project_root) {
  auto path = state_db_path(project_root);
  return with_context(services.load_entries(path), fmt::format("failed to load registry from {}", path.string()));
}

Status save_session_registry(const RegistryServices& services, const std::filesystem::path& project_root,
                             const SessionRegistry& registry) {
  auto path = state_db_path(project_root);
  auto saved = services.prune_rows(path, rebuild_session_registry(project_root, registry));
  if (!saved) return fail(std::move(saved).error().context(fmt::format("failed to save registry to {}", path.string())));
  return {};
}

std::filesystem::path registry_root_for_document(const std::filesystem::path& document) {
  auto resolved = canonical_or_absolute(document);
  auto parent = resolved.parent_path();
  if (!parent.empty()) {
    if (auto root = document::find_project_root(parent)) return *root;
    return parent;
  }
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  return ec ? std::filesystem::path(".") : cwd;
}

Result<std::optional<RegistryEntry>> find_registry_entry_for_document(const RegistryServices& services,
                                                                      const std::filesystem::path& project_root,
                                                                      std::string_view document_path) {
  SessionRegistry registry = TAVRIN_TRY(open_session_registry(services, project_root));
  auto found = registry.find(registry_normalize_path(project_root, document_path));
  if (found == registry.end()) return std::optional<RegistryEntry>();
  return std::optional<RegistryEntry>(found->second);
}

Result<std::optional<std::string>> lookup_session_registry_entry(const RegistryServices& services,
                                                                 std::string_view session_id) {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  if (ec) return fail(fmt::format("failed to read the current folder: {}", ec.message()));
  SessionRegistry registry = TAVRIN_TRY(open_session_registry(services, cwd));
  auto owner = registry_session_first_owner(registry, session_id);
  if (!owner) return std::optional<std::string>();
  return std::optional<std::string>(owner->second.pane);
}

Result<std::optional<std::string>> registry_pane_for_session_of_document(const RegistryServices& services,
                                                                         const std::filesystem::path& document,
                                                                         std::string_view session_id) {
  SessionRegistry registry = TAVRIN_TRY(open_session_registry(services, registry_root_for_document(document)));
  for (const auto& [key, entry] : registry) {
    if (registry_session_identity(key, entry) == session_id) return std::optional<std::string>(entry.pane);
  }
  return std::optional<std::string>();
}

std::filesystem::path registry_entry_document_path(const RegistryEntry& entry) {
  std::filesystem::path file(entry.file);
  std::filesystem::path joined = (file.is_absolute() || entry.cwd.empty()) ? file : std::filesystem::path(entry.cwd) / file;
  std::error_code ec;
  auto canonical = std::filesystem::canonical(joined, ec);
  return ec ? joined : canonical;
}

bool registry_pane_bound_to_document(const SessionRegistry& registry, std::string_view pane,
                                     const std::filesystem::path& document) {
  for (const auto& [key, entry] : registry) {
    if (entry.pane != pane) continue;
    return registry_entry_document_path(entry) == canonical_or_absolute(document);
  }
  return false;
}

Result<std::optional<ActorRecord>> find_actor_record_for_key(const std::filesystem::path& project_root,
                                                             std::string_view key) {
  Connection connection = TAVRIN_TRY(open_and_init_state_db(project_root, kStateDbBusyTimeout));
  auto records = TAVRIN_TRY(list_actor_records(connection));
  auto found = records.find(std::string(key));
  if (found == records.end()) return std::optional<ActorRecord>();
  return std::optional<ActorRecord>(found->second);
}

Status append_rebind_session_log_line(const std::filesystem::path& document, std::string_view session_id,
                                      std::string_view text, std::string_view utc_now) {
  TAVRIN_TRY(document::check_session_id_for_file_name(session_id));
  auto root = document::find_project_root(canonical_or_absolute(document).parent_path());
  if (!root) return {};
  auto folder = *root / ".tavrin" / "logs";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(fmt::format("failed to create {}: {}", folder.string(), ec.message()));
  auto path = folder / (std::string(session_id) + ".log");
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) return fail(fmt::format("failed to open {}", path.string()));
  std::string line = fmt::format("[{}] {}\n", utc_now, text);
  bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  bool closed = std::fclose(file) == 0;
  if (!written || !closed) return fail(fmt::format("failed to append to {}", path.string()));
  return {};
}

namespace {

void write_ownership_trail(const RegistryServices& services, const std::filesystem::path& project_root,
                           const RegistryEntry& old_entry, const RebindRequest& request, const ActorClaim& claim) {
  std::string old_window = old_entry.window.empty() ? "unknown" : old_entry.window;
  std::string new_window = request.window.empty() ? "unknown" : request.window;
  OwnershipTransition transition{request.origin,   request.action,  claim.prior_generation, claim.new_generation,
                                 request.pane,     old_entry.pane,  old_window,             new_window};
  std::filesystem::path document(old_entry.file);
  if (document.is_relative()) document = project_root / document;
  const std::string lines[] = {
      services.format_ownership_transition(transition),
      fmt::format("session_superseded old_pane={} new_pane={} old_window={} new_window={} prior_generation={} "
                  "new_generation={}",
                  old_entry.pane, request.pane, old_window, new_window, claim.prior_generation, claim.new_generation),
      fmt::format("session_end origin=registry_rebind pane={} next_pane={} generation={} next_generation={}",
                  old_entry.pane, request.pane, claim.prior_generation, claim.new_generation),
  };
  for (const auto& line : lines) {
    auto appended = append_rebind_session_log_line(document, request.session_id, line, now_text(services));
    if (!appended) {
      std::fprintf(stderr, "[registry] warning: failed to append registry-rebind session log for %s: %s\n",
                   request.session_id.c_str(), appended.error().single_line().c_str());
      return;
    }
  }
}

RegistryEntry entry_from_request(const RebindRequest& request, const std::string& started) {
  RegistryEntry entry;
  entry.pane = request.pane;
  entry.pid = request.pid;
  entry.cwd = request.cwd;
  entry.started = started;
  entry.session_id = request.session_id;
  entry.file = request.file;
  entry.window = request.window;
  entry.supervisor_instance_id = request.supervisor_instance_id.value_or("");
  return entry;
}

Status store_one_row(const RegistryServices& services, const std::filesystem::path& project_root,
                     const std::string& key, const RebindRequest& request, const std::string& started) {
  auto actor = TAVRIN_TRY(find_actor_record_for_key(project_root, key));
  RegistryEntry entry = entry_from_request(request, started);
  if (actor) {
    entry.session_id = actor->session_id;
    entry.pane = actor->pane_id;
    entry.window = actor->window_id;
  }
  return services.upsert_entry(state_db_path(project_root), key, entry);
}

}  // namespace

Status rebind_session_registry(const RegistryServices& services, const std::filesystem::path& project_root,
                               SessionRegistry& registry, const RebindRequest& request) {
  TAVRIN_TRY(document::check_session_id_for_file_name(request.session_id));
  std::string started = now_text(services);
  std::string key = registry_normalize_path(project_root, request.file);

  auto owner = TAVRIN_TRY(load_document_session_identity(project_root, request.session_id, request.file));
  if (!owner) owner = registry_session_identity_owner(project_root, registry, request.session_id, request.file);
  if (owner && owner->verdict == OwnerVerdict::kOtherDocument) {
    return fail(fmt::format(
        "refusing duplicate session identity {} for {}: first durable owner is {} in pane {} (registered {})",
        request.session_id, request.file, owner->owner_file, owner->owner_pane, owner->registered));
  }

  auto stale = stale_registry_keys_for_pane(registry, request.pane, request.session_id);
  if (!stale.empty()) {
    for (const auto& stale_key : stale) registry.erase(stale_key);
    for (const auto& stale_key : stale) {
      std::fprintf(stderr, "[registry] removing stale session %s (was pane %s)\n", stale_key.c_str(),
                   request.pane.c_str());
    }
    TAVRIN_TRY(save_session_registry(services, project_root, registry));
  }

  auto found = registry.find(key);
  bool from_start = request.origin == "start";
  if (found != registry.end() && from_start) {
    registry.insert_or_assign(key, entry_from_request(request, started));
    return save_session_registry(services, project_root, registry);
  }
  if (found == registry.end() && from_start) {
    auto actor = TAVRIN_TRY(find_actor_record_for_key(project_root, key));
    if (!actor) {
      registry.insert_or_assign(key, entry_from_request(request, started));
      return save_session_registry(services, project_root, registry);
    }
    return store_one_row(services, project_root, key, request, started);
  }
  ActorClaim claim = TAVRIN_TRY(services.claim_document_actor(ActorClaimRequest{
      project_root, request.file, request.session_id, request.pane, request.window, request.origin, request.action}));
  if (found != registry.end() && found->second.pane != request.pane) {
    write_ownership_trail(services, project_root, found->second, request, claim);
  }
  return store_one_row(services, project_root, key, request, started);
}

namespace {

Status rebind_under_lock(const RegistryServices& services, const std::filesystem::path& project_root,
                         const RebindRequest& request) {
  auto lock = TAVRIN_TRY(take_lock(services, project_root));
  SessionRegistry registry = TAVRIN_TRY(open_session_registry(services, project_root));
  return rebind_session_registry(services, project_root, registry, request);
}

}  // namespace

Status registry_supervisor_register(const RegistryServices& services, const std::filesystem::path& project_root,
                                    RebindRequest request) {
  return rebind_under_lock(services, project_root, request);
}

Status registry_dispatch_bind(const RegistryServices& services, const std::filesystem::path& project_root,
                              const std::string& session_id, const std::string& pane, const std::string& file,
                              std::uint32_t pid, const std::string& window, const std::string& cwd) {
  RebindRequest request{session_id, pane, file, pid, window, cwd, std::string(), "route", "dispatch_bind"};
  return rebind_under_lock(services, project_root, request);
}

Status registry_claim_bind(const RegistryServices& services, const std::string& session_id, const std::string& pane,
                           const std::string& file, std::uint32_t pid, const std::string& cwd) {
  std::error_code ec;
  auto root = std::filesystem::current_path(ec);
  if (ec) return fail(fmt::format("failed to read the current folder: {}", ec.message()));
  std::string window = services.window_of_pane(pane).value_or("");
  RebindRequest request{session_id, pane, file, pid, window, cwd, std::string(), "claim", "claim_bind"};
  return rebind_under_lock(services, root, request);
}

Status registry_recover_owner(const RegistryServices& services, const std::filesystem::path& project_root,
                              const std::string& session_id, const std::string& pane, const std::string& file,
                              std::uint32_t pid, const std::string& supervisor_instance_id) {
  std::string window = services.window_of_pane(pane).value_or("");
  RebindRequest request{session_id, pane, file, pid, window, project_root.string(), supervisor_instance_id,
                        "sync", "recover_owner"};
  return registry_supervisor_register(services, project_root, std::move(request));
}

Result<bool> remove_session_registry_entry(const RegistryServices& services, const std::filesystem::path& document,
                                           std::string_view session_id) {
  auto root = registry_root_for_document(document);
  auto lock = TAVRIN_TRY(take_lock(services, root));
  SessionRegistry registry = TAVRIN_TRY(open_session_registry(services, root));
  for (auto it = registry.begin(); it != registry.end(); ++it) {
    bool matches = it->second.session_id.empty() ? it->first == session_id : it->second.session_id == session_id;
    if (!matches) continue;
    registry.erase(it);
    TAVRIN_TRY(save_session_registry(services, root, registry));
    return true;
  }
  return false;
}

}  // namespace tavrin::sqlite
