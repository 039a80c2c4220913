// Misuse of the library is a programming error: each case below stops the
// process with status 101 and its fixed message.

#include <gtest/gtest.h>

#include <barrier>
#include <functional>
#include <string>
#include <thread>

#include "quenlet/context.hpp"
#include "quenlet/statechart.hpp"
#include "quenlet/thread_safe.hpp"
#include "quenlet/thread_safe_queue.hpp"
#include "quenlet/thread_safe_reactive_family.hpp"

namespace quenlet {
namespace {

struct MisuseCase {
  const char* name;
  std::function<void()> action;
  const char* message;  // regular expression over the panic line
};

Context* g_context = nullptr;
CellId<int> g_cell;

// A value type whose equality reads the context: equality runs while the
// context is held exclusively.
struct ReadsContextOnCompare {
  int v = 0;
  bool operator==(const ReadsContextOnCompare& other) const {
    (void)g_context->cell_get(g_cell);
    return v == other.v;
  }
};

struct SomeFactory {
  using Value = int;
  static int compute(ReaderHandle) { return 1; }
};

// A key whose hashing can fail, to leave a family's mutex poisoned.
struct FragileKey {
  std::string text;
  bool operator==(const FragileKey&) const = default;
};
struct FragileHash {
  std::size_t operator()(const FragileKey& k) const {
    if (k.text == "boom") throw std::runtime_error("hash failed");
    return std::hash<std::string>{}(k.text);
  }
};

// An element whose copy can fail, to leave a queue's storage poisoned.
struct FragileElement {
  bool fail = false;
  FragileElement() = default;
  explicit FragileElement(bool f) : fail(f) {}
  FragileElement(const FragileElement& o) : fail(o.fail) {
    if (fail) throw std::runtime_error("copy failed");
  }
  FragileElement(FragileElement&&) = default;
  FragileElement& operator=(const FragileElement&) = default;
  FragileElement& operator=(FragileElement&&) = default;
  bool operator==(const FragileElement&) const = default;
};

std::vector<MisuseCase> misuse_cases() {
  return {
      {"ContextSlotReadsItself",
       [] {
         Context ctx;
         SlotId<int> self{0};
         self = ctx.new_slot<int>([&](ReaderHandle h) { return h.read(self); });
         (void)ctx.read_value(self);
       },
       "quenlet: circular dependency detected at slot SlotId\\(0\\); a computed/memo slot depends on itself"},
      {"ContextCycleThroughTwoSlots",
       [] {
         Context ctx;
         SlotId<int> a{0}, b{1};
         a = ctx.new_slot<int>([&](ReaderHandle h) { return h.read(b); });
         b = ctx.new_slot<int>([&](ReaderHandle h) { return h.read(a); });
         (void)ctx.read_value(a);
       },
       "circular dependency detected at slot SlotId\\(0\\)"},
      {"ThreadSafeSlotReadsItself",
       [] {
         ThreadSafeContext ctx;
         SlotId<int> self{0};
         self = ctx.new_slot<int>([&](const ThreadSafeContext& c) { return c.get_slot(self); });
         (void)ctx.get_slot(self);
       },
       "quenlet: circular dependency detected at slot SlotId\\(0\\); a computed/memo slot depends on itself"},
      {"ThreadSafeCycleThroughTwoSlots",
       [] {
         ThreadSafeContext ctx;
         SlotId<int> a{0}, b{1};
         a = ctx.new_slot<int>([&](const ThreadSafeContext& c) { return c.get_slot(b); });
         b = ctx.new_slot<int>([&](const ThreadSafeContext& c) { return c.get_slot(a) + 1; });
         (void)ctx.get_slot(b);
       },
       "circular dependency detected at slot SlotId\\(1\\)"},
      {"ThreadSafeCycleAcrossTwoThreads",
       [] {
         // Each thread claims its slot, then reads the other's: each waits
         // on a claim the other holds.
         ThreadSafeContext ctx;
         std::barrier both_claimed(2);
         SlotId<int> a{0}, b{1};
         a = ctx.new_slot<int>([&](const ThreadSafeContext& c) {
           both_claimed.arrive_and_wait();
           return c.get_slot(b);
         });
         b = ctx.new_slot<int>([&](const ThreadSafeContext& c) {
           both_claimed.arrive_and_wait();
           return c.get_slot(a);
         });
         std::thread other([&] { (void)ctx.get_slot(b); });
         (void)ctx.get_slot(a);
         other.join();
       },
       "quenlet: circular dependency detected at slot SlotId\\([01]\\); a computed/memo slot depends on itself"},
      {"ThreadSafeCycleAcrossThreeThreads",
       [] {
         ThreadSafeContext ctx;
         std::barrier all_claimed(3);
         SlotId<int> ring[3] = {SlotId<int>{0}, SlotId<int>{1}, SlotId<int>{2}};
         for (int i = 0; i < 3; ++i)
           ring[i] = ctx.new_slot<int>([&, i](const ThreadSafeContext& c) {
             all_claimed.arrive_and_wait();
             return c.get_slot(ring[(i + 1) % 3]);
           });
         std::thread first([&] { (void)ctx.get_slot(ring[1]); });
         std::thread second([&] { (void)ctx.get_slot(ring[2]); });
         (void)ctx.get_slot(ring[0]);
         first.join();
         second.join();
       },
       "circular dependency detected at slot SlotId\\([012]\\)"},
      {"ContextReadOfUnknownId",
       [] {
         Context ctx;
         (void)ctx.read_value<int>(NodeId{5});
       },
       "read_value called on unset or unknown id"},
      {"ContextReadOfEffect",
       [] {
         Context ctx;
         NodeId e = ctx.new_effect([](ReaderHandle) -> Context::Cleanup { return nullptr; });
         (void)ctx.read_value<int>(e);
       },
       "read_value called on unset or unknown id"},
      {"ContextSlotRefOfCell",
       [] {
         Context ctx;
         auto cell = ctx.new_cell<std::shared_ptr<int>>(nullptr);
         (void)ctx.get_slot_ref(SlotId<std::shared_ptr<int>>{cell.id});
       },
       "get_slot called on unset or non-slot id"},
      {"ContextRecomputeOfCell",
       [] {
         Context ctx;
         auto cell = ctx.new_cell<int>(1);
         ctx.recompute_slot(cell.id);
       },
       "get_slot called on non-slot id"},
      {"ContextCellGetOfSlot",
       [] {
         Context ctx;
         auto slot = ctx.new_slot<int>([](ReaderHandle) { return 1; });
         (void)ctx.cell_get(CellId<int>{slot.id});
       },
       "get called on non-cell id"},
      {"ContextSetCellOfSlot",
       [] {
         Context ctx;
         auto slot = ctx.new_slot<int>([](ReaderHandle) { return 1; });
         ctx.set_cell(CellId<int>{slot.id}, 2);
       },
       "set_cell on non-cell id"},
      {"ContextSlotReadAsOtherType",
       [] {
         Context ctx;
         auto slot = ctx.new_slot<int>([](ReaderHandle) { return 1; });
         (void)ctx.read_value(SlotId<std::string>{slot.id});
       },
       "type mismatch in slot"},
      {"ContextFactoryKeyReusedWithAnotherValueType",
       [] {
         Context ctx;
         (void)ctx.factory_slot<SomeFactory>();
         (void)ctx.lookup_factory<std::string>(FactoryKey{type_id_of<SomeFactory>(), FactoryKind::Slot}, FactoryKind::Slot);
       },
       "quenlet: factory key TypeId\\(0x[0-9a-f]{32}\\) was reused with an incompatible value type"},
      {"ContextFactoryHandleOfOtherKind",
       [] {
         Context ctx;
         const FactoryKey key{type_id_of<SomeFactory>(), FactoryKind::Cell};
         ctx.register_factory(key, ctx.new_slot<int>([](ReaderHandle) { return 1; }));
         (void)ctx.lookup_factory<int>(key, FactoryKind::Cell);
       },
       "quenlet: factory handle type mismatch"},
      {"ContextEqualityThatReadsTheContext",
       [] {
         Context ctx;
         g_context = &ctx;
         g_cell = ctx.new_cell<int>(0);
         auto input = ctx.new_cell<int>(0);
         auto slot = ctx.new_slot<ReadsContextOnCompare>([&](ReaderHandle h) { return ReadsContextOnCompare{h.read(input)}; });
         (void)ctx.read_value(slot);
         ctx.set_cell(input, 1);
         (void)ctx.read_value(slot);
       },
       "quenlet: context already mutably borrowed"},
      {"ThreadSafeGetSlotOfCell",
       [] {
         ThreadSafeContext ctx;
         auto cell = ctx.new_cell<int>(1);
         (void)ctx.get_slot(SlotId<int>{cell.id});
       },
       "get_slot called on non-slot id"},
      {"ThreadSafeGetSlotBeyondTheTable",
       [] {
         ThreadSafeContext ctx;
         (void)ctx.get_slot(SlotId<int>{42});
       },
       "get_slot called on non-slot id"},
      {"ThreadSafeSlotReadAsOtherType",
       [] {
         ThreadSafeContext ctx;
         auto slot = ctx.new_slot<int>([](const ThreadSafeContext&) { return 1; });
         (void)ctx.get_slot(SlotId<std::string>{slot.id});
       },
       "type mismatch in slot"},
      {"ThreadSafeGetOfSlot",
       [] {
         ThreadSafeContext ctx;
         auto slot = ctx.new_slot<int>([](const ThreadSafeContext&) { return 1; });
         (void)ctx.get(CellId<int>{slot.id});
       },
       "get called on non-cell id"},
      {"ThreadSafeGetOfEffect",
       [] {
         ThreadSafeContext ctx;
         NodeId e = ctx.new_effect([](const ThreadSafeContext&) -> ThreadSafeContext::Cleanup { return nullptr; });
         (void)ctx.get(CellId<int>{e});
       },
       "get called on non-cell id"},
      {"ThreadSafeCellReadAsOtherType",
       [] {
         ThreadSafeContext ctx;
         auto cell = ctx.new_cell<std::uint64_t>(1);
         (void)ctx.get(CellId<std::string>{cell.id});
       },
       "type mismatch in cell"},
      {"ThreadSafeSetOfSlot",
       [] {
         ThreadSafeContext ctx;
         auto slot = ctx.new_slot<int>([](const ThreadSafeContext&) { return 1; });
         ctx.set(CellId<int>{slot.id}, 1);
       },
       "set on non-cell id"},
      {"ThreadSafeCellWrittenAsOtherType",
       [] {
         ThreadSafeContext ctx;
         auto cell = ctx.new_cell<int>(1);
         ctx.set(CellId<std::string>{cell.id}, std::string("x"));
       },
       "type mismatch in cell set"},
      {"BatchFinishedOnAnotherThread",
       [] {
         ThreadSafeContext ctx;
         auto batch = ctx.begin_batch();
         std::thread([b = std::move(batch)] {}).join();
       },
       "ThreadSafeContext batch frame stack underflow"},
      {"BatchesOfTwoContextsFinishedOutOfOrder",
       [] {
         ThreadSafeContext a_ctx, b_ctx;
         auto a = a_ctx.begin_batch();
         auto b = b_ctx.begin_batch();
         { auto finish_a_first = std::move(a); }
       },
       "ThreadSafeContext batch frame mismatch"},
      {"PoisonedFamily",
       [] {
         ThreadSafeContext ctx;
         ReactiveFamily<FragileKey, int, FragileHash> family(ctx);
         family.set_member(ctx, FragileKey{"a"}, 1);
         try {
           (void)family.get_member(ctx, FragileKey{"boom"});
         } catch (const std::runtime_error&) {
         }
         (void)family.keys();
       },
       "map state mutex poisoned"},
      {"PoisonedQueueStorage",
       [] {
         ThreadSafeContext ctx;
         ThreadSafeQueue<FragileElement> queue(ctx, std::nullopt);
         (void)queue.push(ctx, FragileElement(true));
         try {
           (void)ctx.get_slot(queue.front());
         } catch (const std::runtime_error&) {
         }
         queue.pop(ctx);
       },
       "queue storage"},
      {"StatechartConfigurationFromAnotherChart",
       [] {
         StateSpec root;
         root.id = "root";
         auto chart = Statechart::create({root});
         HistoryMemory history;
         (void)chart->apply_event(history, Configuration{"ghost", "root"}, "e", {});
       },
       "unknown state in this chart: ghost"},
      {"StatechartEnteringAnUndeclaredState",
       [] {
         StateSpec root;
         root.id = "root";
         auto chart = Statechart::create({root});
         Configuration configuration;
         std::vector<std::string> actions;
         chart->resolve_state("ghost", configuration, actions);
       },
       "no entry found for key"},
  };
}

TEST(MisuseDeathTest, StopsWithTheFixedMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const MisuseCase& c : misuse_cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(c.action(), testing::ExitedWithCode(101), c.message);
  }
}

}  // namespace
}  // namespace quenlet
