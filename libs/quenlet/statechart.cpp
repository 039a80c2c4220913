#include "quenlet/statechart.hpp"

#include <algorithm>
#include <deque>

#include "tavrin-base/fatal.hpp"

namespace quenlet {

namespace {

bool is_history(StateKind k) { return k == StateKind::ShallowHistory || k == StateKind::DeepHistory; }

}  // namespace

std::expected<Statechart, std::string> Statechart::create(std::vector<StateSpec> states) {
  Statechart chart;
  std::vector<std::string> declared;
  for (std::size_t i = 0; i < states.size(); ++i) {
    const std::string id = states[i].id;
    if (chart.states_.count(id)) return std::unexpected("duplicate state id `" + id + "`");
    chart.order_[id] = i;
    declared.push_back(id);
    chart.states_.emplace(id, std::move(states[i]));
  }
  for (const auto& id : declared) {
    const StateSpec& s = chart.states_.at(id);
    const std::pair<const char*, const std::optional<std::string>*> links[] = {
        {"parent", &s.parent}, {"initial", &s.initial}, {"default", &s.default_state}};
    for (const auto& [field, value] : links) {
      if (*value && !chart.states_.count(**value)) {
        return std::unexpected("state " + id + ": `" + field + "` names undeclared state `" + **value + "`");
      }
    }
    for (const auto& [event, t] : s.transitions) {
      if (!chart.states_.count(t.target)) {
        return std::unexpected("state " + id + ": transition `" + event + "` targets undeclared state `" + t.target + "`");
      }
    }
  }
  bool have_root = false;
  for (const auto& id : declared) {
    const StateSpec& s = chart.states_.at(id);
    if (s.parent) {
      chart.children_[*s.parent].push_back(id);
    } else if (have_root) {
      return std::unexpected("chart has more than one root (parent-less state)");
    } else {
      chart.root_ = id;
      have_root = true;
    }
  }
  if (!have_root) return std::unexpected("chart has no root (parent-less state)");
  for (auto& [id, list] : chart.children_) {
    std::sort(list.begin(), list.end(), [&](const std::string& a, const std::string& b) { return chart.order_[a] < chart.order_[b]; });
  }
  std::deque<std::string> queue{chart.root_};
  chart.depth_[chart.root_] = 0;
  while (!queue.empty()) {
    const std::string id = queue.front();
    queue.pop_front();
    if (auto it = chart.children_.find(id); it != chart.children_.end()) {
      for (const auto& c : it->second) {
        chart.depth_[c] = chart.depth_[id] + 1;
        queue.push_back(c);
      }
    }
  }
  // Every state has a declared parent chain; one that does not reach the
  // root runs in a circle, which would make walks up the tree endless.
  for (const auto& id : declared) {
    if (!chart.depth_.count(id)) return std::unexpected("state " + id + ": `parent` links do not lead to the root");
  }
  return chart;
}

const StateSpec& Statechart::spec(const std::string& id) const {
  auto it = states_.find(id);
  if (it == states_.end()) tavrin::fatal_stop("no entry found for key");
  return it->second;
}

StateKind Statechart::state_kind(const std::string& id) const {
  auto it = states_.find(id);
  if (it == states_.end()) tavrin::fatal_stop("unknown state in this chart: " + id);
  return it->second.kind;
}

std::uint64_t Statechart::depth_of(const std::string& id) const {
  auto it = depth_.find(id);
  return it == depth_.end() ? 0 : it->second;
}

std::uint64_t Statechart::order_of(const std::string& id) const {
  auto it = order_.find(id);
  return it == order_.end() ? 0 : it->second;
}

void Statechart::resolve_state(const std::string& id, Configuration& configuration, std::vector<std::string>& actions) const {
  std::string current = id;
  for (;;) {
    const StateSpec& s = spec(current);
    configuration.insert(current);
    actions.insert(actions.end(), s.entry.begin(), s.entry.end());
    if (s.kind == StateKind::Compound && s.initial) {
      current = *s.initial;
      continue;
    }
    if (s.kind == StateKind::Parallel) {
      if (auto it = children_.find(current); it != children_.end()) {
        for (const auto& c : it->second) resolve_state(c, configuration, actions);
      }
    }
    return;
  }
}

std::vector<std::string> Statechart::ancestors(const std::string& id) const {
  std::vector<std::string> out;
  std::string current = id;
  for (;;) {
    auto it = states_.find(current);
    if (it == states_.end()) return out;
    out.push_back(current);
    if (!it->second.parent) return out;
    current = *it->second.parent;
  }
}

bool Statechart::is_descendant(const std::string& a, const std::string& b) const {
  if (a == b) return false;
  const auto chain = ancestors(a);
  return std::find(chain.begin(), chain.end(), b) != chain.end();
}

std::vector<std::string> Statechart::entry_path(const std::string& domain, const std::string& target) const {
  std::vector<std::string> chain = ancestors(target);
  auto cut = std::find(chain.begin(), chain.end(), domain);
  chain.erase(cut, chain.end());
  std::reverse(chain.begin(), chain.end());
  return chain;
}

StepResult Statechart::initial_step() const {
  StepResult out;
  resolve_state(root_, out.next, out.actions);
  return out;
}

std::optional<StepResult> Statechart::apply_event(HistoryMemory& history, const Configuration& c0,
                                                  const std::string& event, const GuardValues& guards) const {
  struct Record {
    std::string source;
    std::string leaf;
    const Transition* transition;
  };
  std::vector<Record> records;
  for (const auto& id : c0) {
    const StateKind k = state_kind(id);
    if (k != StateKind::Atomic && k != StateKind::Final) continue;
    for (const auto& s : ancestors(id)) {
      const StateSpec& spec_s = spec(s);
      auto it = spec_s.transitions.find(event);
      if (it == spec_s.transitions.end()) continue;
      const Transition& t = it->second;
      bool enabled = true;
      if (t.guard) {
        auto g = guards.find(*t.guard);
        enabled = g != guards.end() && g->second;
      }
      if (!enabled) continue;
      records.push_back({s, id, &t});
      break;
    }
  }
  if (records.empty()) return std::nullopt;
  std::stable_sort(records.begin(), records.end(), [&](const Record& a, const Record& b) {
    const auto da = depth_of(a.source), db = depth_of(b.source);
    if (da != db) return da > db;
    return order_of(a.source) < order_of(b.source);
  });

  Configuration exit_set;
  Configuration entry_set;
  std::vector<const Transition*> taken;
  for (const Record& r : records) {
    const Transition& t = *r.transition;
    std::string domain;
    if (t.internal && (t.target == r.source || is_descendant(t.target, r.source))) {
      domain = r.source;
    } else {
      const auto leaf_chain = ancestors(r.leaf);
      domain = root_;
      for (const auto& a : ancestors(t.target)) {
        if (std::find(leaf_chain.begin(), leaf_chain.end(), a) != leaf_chain.end()) {
          domain = a;
          break;
        }
      }
    }
    for (const auto& x : c0) {
      if (x == domain) continue;
      const auto chain = ancestors(x);
      if (std::find(chain.begin(), chain.end(), domain) != chain.end()) exit_set.insert(x);
    }
    Configuration entries;
    std::vector<std::string> scratch;
    const StateSpec& target_spec = spec(t.target);
    if (is_history(target_spec.kind)) {
      const std::string parent = target_spec.parent ? *target_spec.parent : root_;
      (void)spec(parent);
      for (const auto& p : entry_path(domain, parent)) entries.insert(p);
      auto rec = history.find(t.target);
      if (rec != history.end() && rec->second.deep) {
        entries.insert(rec->second.states.begin(), rec->second.states.end());
      } else if (rec != history.end()) {
        entries.insert(rec->second.child);
        resolve_state(rec->second.child, entries, scratch);
      } else {
        std::optional<std::string> fallback = target_spec.default_state;
        if (!fallback) fallback = spec(parent).initial;
        if (fallback) {
          for (const auto& p : entry_path(domain, *fallback)) entries.insert(p);
          resolve_state(*fallback, entries, scratch);
        }
      }
    } else {
      for (const auto& p : entry_path(domain, t.target)) entries.insert(p);
      resolve_state(t.target, entries, scratch);
    }
    entry_set.insert(entries.begin(), entries.end());
    taken.push_back(&t);
  }

  for (const auto& x : exit_set) {
    auto kids = children_.find(x);
    if (kids == children_.end()) continue;
    const std::string* h = nullptr;
    for (const auto& c : kids->second) {
      if (is_history(state_kind(c))) {
        h = &c;
        break;
      }
    }
    if (!h) continue;
    if (state_kind(*h) == StateKind::DeepHistory) {
      HistoryRecord rec;
      rec.deep = true;
      for (const auto& y : c0)
        if (is_descendant(y, x)) rec.states.insert(y);
      history[*h] = std::move(rec);
    } else {
      for (const auto& c : kids->second) {
        if (c0.count(c) && !is_history(state_kind(c))) {
          HistoryRecord rec;
          rec.child = c;
          history[*h] = std::move(rec);
          break;
        }
      }
    }
  }

  StepResult out;
  std::vector<std::string> exits(exit_set.begin(), exit_set.end());
  std::stable_sort(exits.begin(), exits.end(), [&](const auto& a, const auto& b) { return depth_of(a) > depth_of(b); });
  for (const auto& x : exits) {
    const auto& list = spec(x).exit;
    out.actions.insert(out.actions.end(), list.begin(), list.end());
  }
  for (const Transition* t : taken) out.actions.insert(out.actions.end(), t->actions.begin(), t->actions.end());
  std::vector<std::string> entries(entry_set.begin(), entry_set.end());
  std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) { return depth_of(a) < depth_of(b); });
  for (const auto& e : entries) {
    const auto& list = spec(e).entry;
    out.actions.insert(out.actions.end(), list.begin(), list.end());
  }
  out.next = c0;
  for (const auto& x : exit_set) out.next.erase(x);
  out.next.insert(entry_set.begin(), entry_set.end());
  return out;
}

}  // namespace quenlet
