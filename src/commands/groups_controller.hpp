#pragma once
// `controller`: the project-local controller process.

#include <array>
#include <iterator>

#include "commands/arg_builders.hpp"
#include "commands/value_sets.hpp"

namespace tavrin::commands::decl {

inline constexpr ArgDecl kControllerStatusArgs[] = {
    path("project_root", "Project root to inspect (defaults to nearest project from CWD)"),
    flag("ensure", "Lazily launch the controller before reading status"),
};

inline constexpr ArgDecl kControllerServeArgs[] = {
    path("project_root", "Project root to serve (defaults to nearest project from CWD)"),
    with_default(text("launch_mode", "Bootstrap launch mode to persist in controller state"), "managed"),
    hidden(path("listen_socket", "Private socket used while promoting a replacement controller")),
    hidden(count("controller_generation", "Controller generation to persist for a replacement controller")),
    hidden(checked("previous_controller_pid", &check_count32, "Previous authoritative controller PID during handoff")),
    hidden(with_default(text("handoff_state", "Handoff state to persist at startup"), "stable")),
};

// `launch-detached` takes the arguments of `serve`, without their help.
inline constexpr auto kControllerLaunchDetachedArgs = [] {
  std::array<ArgDecl, std::size(kControllerServeArgs)> args{};
  for (size_t i = 0; i < args.size(); ++i) {
    args[i] = kControllerServeArgs[i];
    args[i].help = {};
  }
  return args;
}();

inline constexpr ArgDecl kControllerShutdownArgs[] = {
    path("project_root", "Project root to inspect (defaults to nearest project from CWD)"),
};
inline constexpr ArgDecl kControllerRestartArgs[] = {
    path("project_root", "Project root to restart (defaults to nearest project from CWD)"),
    flag("force",
         "Skip the graceful `shutdown` RPC and reap the controller PID(s) directly — use when the controller is "
         "spin-wedged / RPC-unreachable"),
};

inline constexpr CommandDecl kControllerCommands[] = {
    {.name = "status", .about = "Show project controller status as JSON", .args = kControllerStatusArgs},
    {.name = "serve", .about = "Run the controller server loop", .args = kControllerServeArgs, .hidden = true},
    {.name = "launch-detached", .about = "Launch the controller through a short-lived helper process",
     .args = kControllerLaunchDetachedArgs, .hidden = true},
    {.name = "shutdown", .about = "Stop the project controller if it is running", .args = kControllerShutdownArgs},
    {.name = "restart",
     .about = "Restart/recycle the project controller (out-of-band; works on a spin-wedged controller that no longer "
              "services RPCs). Checkpoints route-owned state first; the lazy launcher relaunches a fresh controller",
     .args = kControllerRestartArgs},
};

}  // namespace tavrin::commands::decl
