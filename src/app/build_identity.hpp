#pragma once
// The build identity, fixed once at start-up and read from any thread.

#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"

namespace tavrin::app {

inline constexpr std::string_view kRunningVersion = "0.35.144";
inline constexpr std::string_view kIpcBuildId = "0.35.144+1785973014";

// Sets the running version once; a second call keeps the first value.
void set_running_version(std::string_view version);
std::optional<std::string> running_version();

// Sets the IPC build id: refuses an empty id, an id that differs from one
// already stored, and a lost race between two setters.
Status set_ipc_build_id(std::string_view id);
std::optional<std::string> ipc_build_id();

}  // namespace tavrin::app
