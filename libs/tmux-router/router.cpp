#include "tmux-router/router.hpp"

#include <chrono>

namespace tmux_router {

std::vector<std::string> tmux_router_command(const TmuxRouter& router) {
  std::vector<std::string> argv{"tmux"};
  if (router.server) {
    argv.push_back("-L");
    argv.push_back(*router.server);
  }
  argv.push_back("-f");
  argv.push_back("/dev/null");
  return argv;
}

tavrin::Result<tavrin::ProcessOutput> run_tmux(const TmuxRouter& router, const std::vector<std::string>& args) {
  tavrin::ProcessSpec spec;
  spec.argv = tmux_router_command(router);
  spec.argv.insert(spec.argv.end(), args.begin(), args.end());
  spec.timeout = std::chrono::seconds(30);
  return tavrin::run_process(spec);
}

}  // namespace tmux_router
