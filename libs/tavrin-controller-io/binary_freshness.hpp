#pragma once
// Whether the tavrin executables and shared libraries installed or built
// from a source checkout are older than the checkout's sources.
//
// The layout looked at is this project's own:
//   - installation folder: `$CMAKE_INSTALL_PREFIX/bin`, else
//     `$HOME/.local/bin` (the per-user prefix of `cmake --install`);
//   - build outputs of a checkout: `build/release/src` (the `release`
//     preset) and `build/local-install/src` (the build an automatic local
//     install leaves), each holding `tavrin` and `libtavrin.so`;
//   - sources: `.cpp`, `.hpp`, `.cmake`, `CMakeLists.txt` and `.md` files.
//
// All times are whole seconds since 1970-01-01 UTC of a file's last
// modification; a time that cannot be read or lies before 1970 is absent.
// Nothing here fails.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::controller {

struct BinaryFreshnessStamp {
  std::string label;
  std::optional<std::uint64_t> modified;

  friend bool operator==(const BinaryFreshnessStamp&, const BinaryFreshnessStamp&) = default;
};

// Artefacts built or installed within this many seconds before the newest
// source edit still count as fresh.
inline constexpr std::uint64_t kBinaryFreshnessToleranceSecs = 300;

// The first of `folder` and `folder/src/tavrin` whose CMakeLists.txt
// declares this project; none otherwise.
std::optional<std::filesystem::path> find_source_checkout(const std::filesystem::path& folder);

// Raises `newest` to the newest source-file time under `folder`; never
// lowers it. Symbolic links are not followed, and build output, dependency
// and state folders (".git", "dist", "build", "target", ".ostrin",
// ".tavrin", "node_modules") are not entered. Unreadable entries are
// skipped.
void newest_source_mtime(const std::filesystem::path& folder, std::uint64_t& newest);

// Modification time of a file (symbolic links followed).
std::optional<std::uint64_t> file_mtime_secs(const std::filesystem::path& path);

// The newer of the two files' times, or the one that exists.
std::optional<std::uint64_t> newest_mtime_of_pair(const std::filesystem::path& first,
                                                  const std::filesystem::path& second);

// The entry's time when its name starts with "libtavrin-" and ends with
// ".so"; none for any other entry.
std::optional<std::uint64_t> installed_library_mtime(const std::filesystem::directory_entry& entry);

// Reads an environment variable; none when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The installation folder; none when neither CMAKE_INSTALL_PREFIX nor HOME
// is set to a non-empty value.
std::optional<std::filesystem::path> binary_install_folder(const EnvironmentLookup& env);

// The four stamps, in this order: installed executable, installed shared
// libraries (the newest), built executable, built shared library.
std::vector<BinaryFreshnessStamp> find_built_binaries(const std::filesystem::path& checkout,
                                                      const EnvironmentLookup& env);
// The same with the process environment.
std::vector<BinaryFreshnessStamp> find_built_binaries(const std::filesystem::path& checkout);

// The labels, in stamp order, of the stamps whose time plus the tolerance
// (saturating) is strictly older than the newest source time.
std::vector<std::string> stale_binary_labels(std::uint64_t newest_source_secs,
                                             const std::vector<BinaryFreshnessStamp>& stamps);

}  // namespace tavrin::controller
