#include "tavrin-diff/line_diff.hpp"

#include <string>
#include <unordered_map>

namespace tavrin::diff {

namespace {

// Marks the lines that are not part of a shortest edit script, following
// Myers' divide-and-conquer on the middle snake.
class Differ {
 public:
  Differ(const std::vector<int>& a, const std::vector<int>& b)
      : a_(a), b_(b), deleted_(a.size(), false), inserted_(b.size(), false) {
    auto size = 2 * (a.size() + b.size()) + 3;
    forward_.assign(size, 0);
    backward_.assign(size, 0);
  }

  void run() { compare(0, a_.size(), 0, b_.size()); }

  std::vector<bool> deleted_lines() const { return deleted_; }
  std::vector<bool> inserted_lines() const { return inserted_; }

 private:
  void compare(std::size_t a_lo, std::size_t a_hi, std::size_t b_lo, std::size_t b_hi) {
    while (a_lo < a_hi && b_lo < b_hi && a_[a_lo] == b_[b_lo]) ++a_lo, ++b_lo;
    while (a_lo < a_hi && b_lo < b_hi && a_[a_hi - 1] == b_[b_hi - 1]) --a_hi, --b_hi;
    if (a_lo == a_hi) {
      for (auto j = b_lo; j < b_hi; ++j) inserted_[j] = true;
      return;
    }
    if (b_lo == b_hi) {
      for (auto i = a_lo; i < a_hi; ++i) deleted_[i] = true;
      return;
    }
    auto [x, y] = middle_snake(a_lo, a_hi, b_lo, b_hi);
    compare(a_lo, a_lo + x, b_lo, b_lo + y);
    compare(a_lo + x, a_hi, b_lo + y, b_hi);
  }

  // A point (relative to the lows) on an optimal edit path. The ends of the
  // two ranges differ, so the point is never a corner.
  std::pair<std::size_t, std::size_t> middle_snake(std::size_t a_lo, std::size_t a_hi, std::size_t b_lo,
                                                   std::size_t b_hi) {
    const long n = static_cast<long>(a_hi - a_lo);
    const long m = static_cast<long>(b_hi - b_lo);
    const long delta = n - m;
    const bool odd = (delta & 1) != 0;
    const long offset = n + m + 1;
    auto f = [&](long k) -> long& { return forward_[static_cast<std::size_t>(k + offset)]; };
    auto r = [&](long k) -> long& { return backward_[static_cast<std::size_t>(k + offset)]; };
    auto a_at = [&](long i) { return a_[a_lo + static_cast<std::size_t>(i)]; };
    auto b_at = [&](long j) { return b_[b_lo + static_cast<std::size_t>(j)]; };
    f(1) = 0;
    r(1) = 0;
    const long max_d = (n + m + 1) / 2;
    for (long d = 0; d <= max_d; ++d) {
      for (long k = -d; k <= d; k += 2) {
        long x = (k == -d || (k != d && f(k - 1) < f(k + 1))) ? f(k + 1) : f(k - 1) + 1;
        long y = x - k;
        while (x < n && y < m && a_at(x) == b_at(y)) ++x, ++y;
        f(k) = x;
        long mirrored = delta - k;
        if (odd && mirrored >= -(d - 1) && mirrored <= d - 1 && x + r(mirrored) >= n) {
          return {static_cast<std::size_t>(x), static_cast<std::size_t>(y)};
        }
      }
      for (long k = -d; k <= d; k += 2) {
        long x = (k == -d || (k != d && r(k - 1) < r(k + 1))) ? r(k + 1) : r(k - 1) + 1;
        long y = x - k;
        while (x < n && y < m && a_at(n - 1 - x) == b_at(m - 1 - y)) ++x, ++y;
        r(k) = x;
        long mirrored = delta - k;
        if (!odd && mirrored >= -d && mirrored <= d && x + f(mirrored) >= n) {
          return {static_cast<std::size_t>(n - x), static_cast<std::size_t>(m - y)};
        }
      }
    }
    // Unreachable for differing ranges; splitting in the middle keeps the
    // result correct if it ever were reached.
    return {static_cast<std::size_t>(n / 2), static_cast<std::size_t>(m / 2)};
  }

  const std::vector<int>& a_;
  const std::vector<int>& b_;
  std::vector<bool> deleted_;
  std::vector<bool> inserted_;
  std::vector<long> forward_;
  std::vector<long> backward_;
};

}  // namespace

std::vector<LineChange> diff_line_sequences(const std::vector<std::string_view>& old_lines,
                                            const std::vector<std::string_view>& new_lines) {
  std::unordered_map<std::string_view, int> ids;
  auto intern = [&](const std::vector<std::string_view>& lines) {
    std::vector<int> out;
    out.reserve(lines.size());
    for (auto line : lines) out.push_back(ids.emplace(line, static_cast<int>(ids.size())).first->second);
    return out;
  };
  auto a = intern(old_lines);
  auto b = intern(new_lines);
  Differ differ(a, b);
  differ.run();
  auto deleted = differ.deleted_lines();
  auto inserted = differ.inserted_lines();

  std::vector<LineChange> out;
  out.reserve(a.size() + b.size());
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && !deleted[i] && !inserted[j]) {
      out.push_back({LineOp::Equal, i++, j++});
    } else if (i < a.size() && (deleted[i] || j == b.size())) {
      out.push_back({LineOp::Delete, i++, j});
    } else {
      out.push_back({LineOp::Insert, i, j++});
    }
  }
  return out;
}

}  // namespace tavrin::diff
