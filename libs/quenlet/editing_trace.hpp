#pragma once
// Recorded editing histories (gzipped JSON) replayed through the text CRDT by
// the tests and the benchmarks: sequential traces (one typist) and concurrent
// ones (several agents, each transaction naming its parent transactions).
// Header-only; the library itself does not use it.

#include <cstdint>
#include <string>
#include <vector>

#include "quenlet/text_crdt.hpp"
#include "tavrin-base/process.hpp"
#include "tavrin-json/json.hpp"

namespace quenlet::trace {

// [position, deleted count, inserted text]; positions count code points.
struct Patch {
  uint64_t pos = 0;
  uint64_t del = 0;
  std::string ins;
};
constexpr auto json_record(std::type_identity<Patch>) {
  return tavrin::json::record<Patch>("patch", tavrin::json::required("pos", &Patch::pos),
                                     tavrin::json::required("del", &Patch::del),
                                     tavrin::json::required("ins", &Patch::ins));
}

struct Txn {
  std::vector<uint64_t> parents;
  uint64_t agent = 0;
  std::vector<Patch> patches;
};
constexpr auto json_record(std::type_identity<Txn>) {
  return tavrin::json::record<Txn>("transaction", tavrin::json::defaulted("parents", &Txn::parents),
                                   tavrin::json::defaulted("agent", &Txn::agent),
                                   tavrin::json::required("patches", &Txn::patches));
}

struct Trace {
  std::string end_content;
  std::vector<Txn> txns;
};
constexpr auto json_record(std::type_identity<Trace>) {
  return tavrin::json::record<Trace>("trace", tavrin::json::required("endContent", &Trace::end_content),
                                     tavrin::json::required("txns", &Trace::txns));
}

inline tavrin::Result<Trace> load(const std::string& gz_path) {
  tavrin::ProcessSpec spec;
  spec.argv = {"gzip", "-dc", gz_path};
  spec.output_limit = size_t{512} * 1024 * 1024;
  auto out = TAVRIN_TRY_CTX(tavrin::run_process(spec), "run gzip");
  if (!out.success()) return tavrin::fail("gzip failed: " + out.stderr_text);
  return TAVRIN_TRY_CTX(tavrin::json::from_json<Trace>(out.stdout_text), "read trace " + gz_path);
}

// Plays every patch of a sequential trace as local edits.
inline void replay_sequential(const Trace& trace, TextCrdt& crdt) {
  for (const auto& txn : trace.txns) {
    for (const auto& patch : txn.patches) {
      if (patch.del > 0) text_crdt_delete_range(crdt, patch.pos, patch.del);
      if (!patch.ins.empty()) text_crdt_insert_at(crdt, patch.pos, patch.ins);
    }
  }
}

// Replays a concurrent trace with one replica per agent. Each transaction's
// edits are recorded as the text operations they made; before an agent
// edits, it applies the operations of every ancestor transaction it has not
// seen yet, so at every join it receives what the other branches did. At the
// end every replica receives everything. Returns the replicas.
inline std::vector<TextCrdt> replay_concurrent(const Trace& trace) {
  uint64_t agents = 0;
  for (const auto& txn : trace.txns) agents = std::max(agents, txn.agent + 1);
  std::vector<TextCrdt> replicas;
  for (uint64_t a = 0; a < agents; ++a) replicas.emplace_back(a + 1);
  std::vector<std::vector<TextOp>> made(trace.txns.size());
  std::vector<std::vector<bool>> seen(agents, std::vector<bool>(trace.txns.size(), false));

  auto catch_up = [&](uint64_t agent, std::vector<uint64_t> stack) {
    while (!stack.empty()) {
      uint64_t t = stack.back();
      stack.pop_back();
      if (t >= trace.txns.size() || seen[agent][t]) continue;
      seen[agent][t] = true;
      text_crdt_apply_ops(replicas[agent], made[t]);
      stack.insert(stack.end(), trace.txns[t].parents.begin(), trace.txns[t].parents.end());
    }
  };

  for (size_t i = 0; i < trace.txns.size(); ++i) {
    const Txn& txn = trace.txns[i];
    TextCrdt& replica = replicas[txn.agent];
    catch_up(txn.agent, txn.parents);
    auto& ops = made[i];
    for (const auto& patch : txn.patches) {
      if (patch.del > 0) {
        std::vector<OpId> doomed;
        for (uint64_t k = 0; k < patch.del; ++k)
          if (auto id = replica.visible_id_at(patch.pos + k)) doomed.push_back(*id);
        text_crdt_delete_range(replica, patch.pos, patch.del);
        for (const OpId& id : doomed) {
          auto e = replica.element(id);
          ops.push_back(TextOp{id, e->ch, e->origin, e->deleted});
        }
      }
      if (!patch.ins.empty()) {
        uint64_t before = replica.counter();
        text_crdt_insert_at(replica, patch.pos, patch.ins);
        for (uint64_t c = before + 1; c <= replica.counter(); ++c) {
          OpId id{c, replica.peer()};
          auto e = replica.element(id);
          ops.push_back(TextOp{id, e->ch, e->origin, e->deleted});
        }
      }
    }
    seen[txn.agent][i] = true;
  }
  for (uint64_t a = 0; a < agents; ++a) {
    std::vector<uint64_t> all(trace.txns.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    catch_up(a, all);
  }
  return replicas;
}

}  // namespace quenlet::trace
