#include "tavrin-controller-io/binary_freshness.hpp"

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "tavrin-controller-io/source_checkout.hpp"

namespace fs = std::filesystem;

namespace tavrin::controller {
namespace {

constexpr std::string_view kInstallPrefixVariable = "CMAKE_INSTALL_PREFIX";
constexpr std::string_view kExecutableName = "tavrin";
constexpr std::string_view kLibraryKind = "shared library";
constexpr std::string_view kBuiltLibraryName = "libtavrin.so";
constexpr std::string_view kInstalledLibraryPrefix = "libtavrin-";
constexpr std::string_view kSharedLibrarySuffix = ".so";

constexpr std::array<std::string_view, 7> kSkippedFolders = {".git",    "dist",    "build",       "target",
                                                             ".ostrin", ".tavrin", "node_modules"};

bool is_skipped_folder(const std::string& name) {
  for (std::string_view skipped : kSkippedFolders)
    if (name == skipped) return true;
  return false;
}

// The text after the last "." of the name; none for a name whose only "."
// starts it.
std::string_view extension_of(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

bool is_source_file(const std::string& name) {
  if (name == "CMakeLists.txt") return true;
  std::string_view extension = extension_of(name);
  return extension == "cpp" || extension == "hpp" || extension == "cmake" || extension == "md";
}

std::optional<std::string> env_value(const EnvironmentLookup& env, std::string_view name) {
  auto value = env(name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

std::optional<std::string> process_env(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::uint64_t> newer(std::optional<std::uint64_t> a, std::optional<std::uint64_t> b) {
  if (a && b) return *a > *b ? a : b;
  return a ? a : b;
}

void walk(const fs::path& folder, std::uint64_t& newest) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return;
    const fs::directory_entry& entry = *it;
    std::error_code kind_ec;
    fs::file_status status = entry.symlink_status(kind_ec);
    if (kind_ec || fs::is_symlink(status)) continue;
    std::string name = entry.path().filename().string();
    if (fs::is_directory(status)) {
      if (!is_skipped_folder(name)) walk(entry.path(), newest);
      continue;
    }
    if (!is_source_file(name)) continue;
    if (auto modified = file_mtime_secs(entry.path()); modified && *modified > newest) newest = *modified;
  }
}

}  // namespace

std::optional<fs::path> find_source_checkout(const fs::path& folder) {
  for (const fs::path& candidate : {folder, folder / "src" / "tavrin"})
    if (manifest_declares_tavrin(candidate)) return candidate;
  return std::nullopt;
}

void newest_source_mtime(const fs::path& folder, std::uint64_t& newest) { walk(folder, newest); }

std::optional<std::uint64_t> file_mtime_secs(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  if (info.st_mtim.tv_sec < 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_mtim.tv_sec);
}

std::optional<std::uint64_t> newest_mtime_of_pair(const fs::path& first, const fs::path& second) {
  return newer(file_mtime_secs(first), file_mtime_secs(second));
}

std::optional<std::uint64_t> installed_library_mtime(const fs::directory_entry& entry) {
  std::string name = entry.path().filename().string();
  if (!name.starts_with(kInstalledLibraryPrefix) || !name.ends_with(kSharedLibrarySuffix)) return std::nullopt;
  return file_mtime_secs(entry.path());
}

std::optional<fs::path> binary_install_folder(const EnvironmentLookup& env) {
  if (auto prefix = env_value(env, kInstallPrefixVariable)) return fs::path(*prefix) / "bin";
  if (auto home = env_value(env, "HOME")) return fs::path(*home) / ".local" / "bin";
  return std::nullopt;
}

std::vector<BinaryFreshnessStamp> find_built_binaries(const fs::path& checkout, const EnvironmentLookup& env) {
  std::vector<BinaryFreshnessStamp> stamps;
  auto install = binary_install_folder(env);
  BinaryFreshnessStamp installed{"installed " + std::string(kExecutableName), std::nullopt};
  BinaryFreshnessStamp libraries{"installed " + std::string(kLibraryKind), std::nullopt};
  if (install) {
    const fs::path& install_dir = *install;
    installed.label = (install_dir / kExecutableName).string();
    libraries.label = install_dir.string() + " " + std::string(kLibraryKind);
    installed.modified = file_mtime_secs(install_dir / kExecutableName);
    std::error_code ec;
    fs::directory_iterator it(install_dir, ec);
    if (!ec) {
      for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        libraries.modified = newer(libraries.modified, installed_library_mtime(*it));
      }
    }
  }

  const fs::path release = checkout / "build" / "release" / "src";
  const fs::path local_install = checkout / "build" / "local-install" / "src";
  BinaryFreshnessStamp built{"built " + std::string(kExecutableName),
                             newest_mtime_of_pair(release / kExecutableName, local_install / kExecutableName)};
  BinaryFreshnessStamp built_library{"built " + std::string(kLibraryKind),
                                     newest_mtime_of_pair(release / kBuiltLibraryName,
                                                          local_install / kBuiltLibraryName)};
  stamps.push_back(std::move(installed));
  stamps.push_back(std::move(libraries));
  stamps.push_back(std::move(built));
  stamps.push_back(std::move(built_library));
  return stamps;
}

std::vector<BinaryFreshnessStamp> find_built_binaries(const fs::path& checkout) {
  return find_built_binaries(checkout, process_env);
}

std::vector<std::string> stale_binary_labels(std::uint64_t newest_source_secs,
                                             const std::vector<BinaryFreshnessStamp>& stamps) {
  std::vector<std::string> labels;
  for (const auto& stamp : stamps) {
    if (!stamp.modified) continue;
    std::uint64_t fresh_until = *stamp.modified > std::numeric_limits<std::uint64_t>::max() - kBinaryFreshnessToleranceSecs
                                    ? std::numeric_limits<std::uint64_t>::max()
                                    : *stamp.modified + kBinaryFreshnessToleranceSecs;
    if (fresh_until < newest_source_secs) labels.push_back(stamp.label);
  }
  return labels;
}

}  // namespace tavrin::controller
