#pragma once
// `upgrade`, `lib-path`, `gc-libs`, `lib-install` and `binary-install`:
// keeping the executable and its shared library current.

#include "commands/arg_builders.hpp"

namespace tavrin::commands::decl {

inline constexpr std::string_view kTargetDirHelp = "Target directory (default: directory containing tavrin binary)";

inline constexpr ArgDecl kGcLibsArgs[] = {text("target_dir", kTargetDirHelp)};
inline constexpr ArgDecl kLibInstallArgs[] = {
    text("source", "Source .so path (default: build/<profile>/libtavrin.so)"),
    with_default(text("profile",
                      "CMake build preset whose output library is installed when --source is omitted (e.g. release, "
                      "dev)"),
                 "release"),
    text("target_dir", kTargetDirHelp),
};
inline constexpr ArgDecl kBinaryInstallArgs[] = {
    required(path("source", "Path to the complete, already-built tavrin executable")),
    path("target_dir", "Destination directory (default: the bin folder of the user's local installation prefix)"),
};

inline constexpr CommandDecl kUpgradeCommand{
    .name = "upgrade", .about = "Check for updates and upgrade to the latest version"};
inline constexpr CommandDecl kLibPathCommand{
    .name = "lib-path", .about = "Print the path to the shared library (libtavrin.so/dylib/dll)"};
inline constexpr CommandDecl kGcLibsCommand{
    .name = "gc-libs", .about = "Remove stale versioned shared libraries not in use", .args = kGcLibsArgs};
inline constexpr CommandDecl kLibInstallCommand{
    .name = "lib-install", .about = "Install versioned shared library with atomic symlink swap",
    .args = kLibInstallArgs};
inline constexpr CommandDecl kBinaryInstallCommand{
    .name = "binary-install",
    .about = "Atomically install an already-built tavrin executable (internal build handoff)",
    .args = kBinaryInstallArgs, .hidden = true};

}  // namespace tavrin::commands::decl
