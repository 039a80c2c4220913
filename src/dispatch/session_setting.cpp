// `tavrin session` and `tavrin session set`: the project's configured tmux
// session, and moving tavrin's windows when it changes.

#include <cstdio>
#include <string>

#include "dispatch/handler_document_utilities.hpp"
#include "tavrin-frontmatter-io/frontmatter_io.hpp"
#include "tavrin-frontmatter-io/project_config_io.hpp"
#include "tmux-router/router.hpp"

namespace tavrin::commands::handlers {
namespace {

std::string trimmed(std::string text) {
  size_t end = text.find_last_not_of(" \t\r\n");
  text.erase(end == std::string::npos ? 0 : end + 1);
  size_t start = text.find_first_not_of(" \t\r\n");
  return start == std::string::npos ? std::string() : text.substr(start);
}

void notice(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

}  // namespace

Status show_tmux_session_setting() {
  std::string text = frontmatter::session_show_text(frontmatter::configured_tmux_session());
  std::fwrite(text.data(), 1, text.size(), stdout);
  return {};
}

Status session_set_command(const std::string& name) {
  auto outcome = TAVRIN_TRY(frontmatter::session_set_configuration(name, frontmatter::project_config_path()));
  if (!outcome.move_windows) return {};
  const std::string& old = *outcome.old_session;
  const tmux_router::TmuxRouter router;

  auto moved = tmux_router::run_tmux(router, {"move-window", "-s", old + ":tavrin", "-t", name + ":"});
  if (!moved) return fail(std::move(moved).error().context("failed to run tmux move-window"));
  if (!moved->success()) {
    notice("[session] could not move tavrin window: " + trimmed(moved->stderr_text) +
           " (config updated, panes will route to '" + name + "' on next claim/route)");
  } else {
    notice("[session] moved tavrin window from session '" + old + "' to '" + name + "'");
  }

  auto stash = tmux_router::run_tmux(router, {"move-window", "-s", old + ":stash", "-t", name + ":"});
  if (stash && stash->success()) notice("[session] moved stash window to session '" + name + "'");
  return {};
}

}  // namespace tavrin::commands::handlers
