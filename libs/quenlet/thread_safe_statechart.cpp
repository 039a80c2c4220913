#include "quenlet/thread_safe_statechart.hpp"

namespace quenlet {

ThreadSafeStatechart::ThreadSafeStatechart(const ThreadSafeContext& ctx, Statechart chart) : chart_(std::move(chart)) {
  StepResult initial = chart_.initial_step();
  cell_ = ctx.new_cell<Configuration>(std::move(initial.next));
  last_actions_ = std::move(initial.actions);
}

bool ThreadSafeStatechart::send_event(const ThreadSafeContext& ctx, const std::string& event, const GuardValues& guards) {
  const Configuration current = configuration(ctx);
  std::optional<StepResult> step;
  {
    std::lock_guard lock(history_lock_);
    step = chart_.apply_event(history_, current, event, guards);
  }
  if (!step) {
    std::lock_guard lock(actions_lock_);
    last_actions_.clear();
    return false;
  }
  {
    std::lock_guard lock(actions_lock_);
    last_actions_ = std::move(step->actions);
  }
  if (step->next != current) ctx.set(cell_, std::move(step->next));
  return true;
}

std::vector<std::string> ThreadSafeStatechart::last_actions() const {
  std::lock_guard lock(actions_lock_);
  return last_actions_;
}

}  // namespace quenlet
