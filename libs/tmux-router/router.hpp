#pragma once
// tmux as a child process: the command prefix for a router (a tmux server,
// or the default one) and running one tmux command through it.

#include <optional>
#include <string>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-base/process.hpp"

namespace tmux_router {

struct TmuxRouter {
  std::optional<std::string> server;  // tmux -L <server>; none: the default server
};

// `tmux`, `-L <server>` when the router names one, then `-f /dev/null`, so a
// user's tmux.conf never changes what tavrin's commands do.
std::vector<std::string> tmux_router_command(const TmuxRouter& router);

// Runs `tmux_router_command` followed by `args`; fails only when tmux cannot
// be started.
tavrin::Result<tavrin::ProcessOutput> run_tmux(const TmuxRouter& router, const std::vector<std::string>& args);

}  // namespace tmux_router
