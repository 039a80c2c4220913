#pragma once
// JoinCell: a cell of a ThreadSafeContext written only by joining a new
// value into the stored one (for example the maximum of two ordered levels).
// A join that leaves the stored value as it was changes nothing downstream.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "quenlet/thread_safe.hpp"

namespace quenlet {

template <class T>
class JoinCell {
 public:
  // Returns the value to store, or none to write nothing.
  using JoinFn = std::function<std::optional<T>(const T& stored, const T& incoming)>;

  JoinCell(ThreadSafeContext ctx, T initial, std::shared_ptr<const JoinFn> join)
      : ctx_(std::move(ctx)), join_(std::move(join)), cell_(ctx_.new_cell<T>(std::move(initial))) {}

  // Tracked read of the stored value.
  T get() const { return ctx_.get(cell_); }
  CellId<T> cell() const { return cell_; }

  void join(const T& incoming) const {
    if (std::optional<T> joined = (*join_)(ctx_.get(cell_), incoming)) ctx_.set(cell_, std::move(*joined));
  }

 private:
  ThreadSafeContext ctx_;
  std::shared_ptr<const JoinFn> join_;
  CellId<T> cell_;
};

// The join of ordered one-byte levels: the higher of the two.
inline std::shared_ptr<const JoinCell<std::uint8_t>::JoinFn> max_level_join() {
  return std::make_shared<const JoinCell<std::uint8_t>::JoinFn>(
      [](const std::uint8_t& stored, const std::uint8_t& incoming) -> std::optional<std::uint8_t> {
        return std::max(stored, incoming);
      });
}

}  // namespace quenlet
