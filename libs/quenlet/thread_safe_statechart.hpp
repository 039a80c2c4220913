#pragma once
// ThreadSafeStatechart: a Statechart whose configuration lives in a cell of
// a ThreadSafeContext, so computations that read it are invalidated when an
// event changes it. History memory and the last actions stay in the object,
// each under its own mutex (never held together). Sends to one machine must
// not overlap; a caller sending from several threads serialises them.

#include <mutex>
#include <string>
#include <vector>

#include "quenlet/statechart.hpp"
#include "quenlet/thread_safe.hpp"

namespace quenlet {

class ThreadSafeStatechart {
 public:
  ThreadSafeStatechart(const ThreadSafeContext& ctx, Statechart chart);

  // Tracked read of the configuration cell.
  Configuration configuration(const ThreadSafeContext& ctx) const { return ctx.get(cell_); }
  CellId<Configuration> configuration_cell() const { return cell_; }
  const Statechart& chart() const { return chart_; }

  // True when a transition was taken; the cell is written only when the
  // configuration changed.
  bool send_event(const ThreadSafeContext& ctx, const std::string& event, const GuardValues& guards);

  std::vector<std::string> last_actions() const;

 private:
  Statechart chart_;
  CellId<Configuration> cell_;
  std::mutex history_lock_;
  HistoryMemory history_;
  mutable std::mutex actions_lock_;
  std::vector<std::string> last_actions_;
};

}  // namespace quenlet
