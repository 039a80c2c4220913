#pragma once
// Statechart: an immutable definition of a hierarchical state machine
// (compound, parallel, final and history states; guarded transitions with
// actions; entry and exit actions). The chart holds no current state: the
// caller keeps the configuration (every active state, ancestors included)
// and the history memory, and applies events to them.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace quenlet {

enum class StateKind { Atomic, Compound, Parallel, ShallowHistory, DeepHistory, Final };

struct Transition {
  std::string target;
  std::vector<std::string> actions;
  std::optional<std::string> guard;
  bool internal = false;
};

struct StateSpec {
  std::string id;
  StateKind kind = StateKind::Atomic;
  std::vector<std::string> entry;
  std::vector<std::string> exit;
  std::optional<std::string> parent;
  std::optional<std::string> initial;
  std::optional<std::string> default_state;  // for a history state without a record
  std::map<std::string, Transition> transitions;
};

// Active states, ordered byte-wise.
using Configuration = std::set<std::string>;
using GuardValues = std::unordered_map<std::string, bool>;

struct HistoryRecord {
  bool deep = false;
  std::string child;         // shallow: the child that was active
  Configuration states;      // deep: every active descendant
  friend bool operator==(const HistoryRecord&, const HistoryRecord&) = default;
};
using HistoryMemory = std::unordered_map<std::string, HistoryRecord>;

struct StepResult {
  Configuration next;
  std::vector<std::string> actions;
};

class Statechart {
 public:
  // Checks the definition; the message names the first fault found.
  static std::expected<Statechart, std::string> create(std::vector<StateSpec> states);

  const std::string& root() const { return root_; }

  // Stops the process for an undeclared id.
  StateKind state_kind(const std::string& id) const;

  // Enters `id` by default: the state, then its initial chain, or every
  // region of a parallel state.
  void resolve_state(const std::string& id, Configuration& configuration, std::vector<std::string>& actions) const;

  // The id, its parent, ... up to the root (stops at an undeclared id).
  std::vector<std::string> ancestors(const std::string& id) const;
  // True when b is a proper ancestor of a.
  bool is_descendant(const std::string& a, const std::string& b) const;
  // From the child of `domain` down to `target`.
  std::vector<std::string> entry_path(const std::string& domain, const std::string& target) const;

  // The initial configuration and its entry actions.
  StepResult initial_step() const;

  // Applies one event; none when no transition is enabled (nothing changes).
  std::optional<StepResult> apply_event(HistoryMemory& history, const Configuration& configuration,
                                        const std::string& event, const GuardValues& guards) const;

 private:
  const StateSpec& spec(const std::string& id) const;
  std::uint64_t depth_of(const std::string& id) const;
  std::uint64_t order_of(const std::string& id) const;

  std::string root_;
  std::unordered_map<std::string, StateSpec> states_;
  std::unordered_map<std::string, std::vector<std::string>> children_;
  std::unordered_map<std::string, std::uint64_t> order_;
  std::unordered_map<std::string, std::uint64_t> depth_;
};

}  // namespace quenlet
