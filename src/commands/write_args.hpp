#pragma once
// The argument record shared by `write` and `respond`.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::commands {

// The arguments shared by `write` and `respond`.
struct WriteArgs {
  std::string file;
  bool template_mode = false;  // the `template` argument
  bool stream = false;
  bool ipc = false;
  bool force_disk = false;
  std::optional<std::string> origin;
  bool no_pending_capture = false;
  std::vector<std::string> pending_add;
  std::vector<std::pair<std::string, std::string>> pending_add_to;
  std::vector<std::string> pending_add_gated;
  std::vector<std::pair<std::string, std::string>> pending_add_after;
  std::vector<std::pair<std::string, std::string>> pending_add_before;
  std::vector<std::string> pending_add_back;
  std::optional<std::string> backlog_queue_placement;
  std::vector<std::string> icebox_add;
  std::vector<std::pair<std::string, std::string>> icebox_add_after;
  std::vector<std::pair<std::string, std::string>> icebox_add_before;
  std::vector<std::string> icebox_add_back;
  std::vector<std::string> icebox_edit;
  bool icebox_clear = false;
  std::optional<std::string> icebox_reorder;
  std::vector<std::string> pending_done;
  std::vector<std::string> pending_edit;
  bool pending_clear = false;
  std::optional<std::string> pending_reorder;
  std::vector<std::string> pending_gate;
  std::vector<std::string> pending_ungate;
  std::vector<std::string> pending_resolve_gate;
  std::vector<std::string> pending_set_gate_type;
  std::vector<std::string> pending_set_verify;
  std::vector<std::string> review_add;
  std::vector<std::string> review_edit;
  std::vector<std::string> review_remove;
  std::vector<std::string> review_resolve;
  bool allow_replace_pending = false;
  bool pending_only = false;
  std::optional<std::string> status;
  std::optional<std::string> lint;
  std::vector<std::string> commit_sibling;
  std::vector<std::string> commit_sibling_message;
  template <typename V>
  void fields(V& v) {
    v("file", file);
    v("template", template_mode);
    v("stream", stream);
    v("ipc", ipc);
    v("force_disk", force_disk);
    v("origin", origin);
    v("no_pending_capture", no_pending_capture);
    v("pending_add", pending_add);
    v("pending_add_to", pending_add_to);
    v("pending_add_gated", pending_add_gated);
    v("pending_add_after", pending_add_after);
    v("pending_add_before", pending_add_before);
    v("pending_add_back", pending_add_back);
    v("backlog_queue_placement", backlog_queue_placement);
    v("icebox_add", icebox_add);
    v("icebox_add_after", icebox_add_after);
    v("icebox_add_before", icebox_add_before);
    v("icebox_add_back", icebox_add_back);
    v("icebox_edit", icebox_edit);
    v("icebox_clear", icebox_clear);
    v("icebox_reorder", icebox_reorder);
    v("pending_done", pending_done);
    v("pending_edit", pending_edit);
    v("pending_clear", pending_clear);
    v("pending_reorder", pending_reorder);
    v("pending_gate", pending_gate);
    v("pending_ungate", pending_ungate);
    v("pending_resolve_gate", pending_resolve_gate);
    v("pending_set_gate_type", pending_set_gate_type);
    v("pending_set_verify", pending_set_verify);
    v("review_add", review_add);
    v("review_edit", review_edit);
    v("review_remove", review_remove);
    v("review_resolve", review_resolve);
    v("allow_replace_pending", allow_replace_pending);
    v("pending_only", pending_only);
    v("status", status);
    v("lint", lint);
    v("commit_sibling", commit_sibling);
    v("commit_sibling_message", commit_sibling_message);
  }
};

}  // namespace tavrin::commands
