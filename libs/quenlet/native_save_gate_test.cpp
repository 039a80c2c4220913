#include "quenlet/native_save_gate.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace quenlet {
namespace {

constexpr std::uint8_t kCommitted = 3;

TEST(NativeSaveGate, OpensOnlyWhenAllFourConditionsHold) {
  struct Case {
    const char* name;
    bool texts_equal;
    std::uint8_t phase;
    bool retained;
    std::optional<bool> reread_texts_equal;  // none: the re-read is never marked
    bool expected;
  };
  const Case cases[] = {
      {"no re-read yet", true, kCyclePhaseWriteApplied, true, std::nullopt, false},
      {"all hold", true, kCyclePhaseWriteApplied, true, true, true},
      {"re-read finds texts now differ", true, kCyclePhaseWriteApplied, true, false, false},
      {"re-read finds texts now equal", false, kCyclePhaseWriteApplied, true, true, true},
      {"cycle committed", true, kCommitted, true, true, false},
      {"no open cycle", true, kNoOpenCycle, true, true, false},
      {"no retained write holds the closeout", true, kCyclePhaseWriteApplied, false, true, false},
  };
  for (const Case& c : cases) {
    NativeSaveGate gate = native_save_gate_new(c.texts_equal, c.phase, c.retained);
    if (c.reread_texts_equal) gate.mark_reread(*c.reread_texts_equal);
    EXPECT_EQ(gate.read_resume_allowed(), c.expected) << c.name;
  }
}

TEST(NativeSaveGate, BuildsFourCellsThenTheSlotAndComputesLazily) {
  NativeSaveGate gate = native_save_gate_new(true, kCyclePhaseWriteApplied, true);
  EXPECT_EQ(gate.reread_done.id, 0u);
  EXPECT_EQ(gate.texts_equal.id, 1u);
  EXPECT_EQ(gate.cycle_phase.id, 2u);
  EXPECT_EQ(gate.closeout_retained.id, 3u);
  EXPECT_EQ(gate.resume_allowed.id, 4u);
  EXPECT_FALSE(gate.context->has_value(gate.resume_allowed.id));
  EXPECT_FALSE(gate.read_resume_allowed());
  EXPECT_EQ(gate.context->dependencies_of(gate.resume_allowed.id).size(), 4u);
}

TEST(NativeSaveGate, AWriteOfTheStoredByteInvalidatesNothing) {
  NativeSaveGate gate = native_save_gate_new(true, kCyclePhaseWriteApplied, true);
  gate.mark_reread(true);
  ASSERT_TRUE(gate.read_resume_allowed());

  gate.mark_reread(true);
  gate.context->set_cell(gate.cycle_phase, kCyclePhaseWriteApplied);
  EXPECT_FALSE(gate.context->is_stale(gate.resume_allowed.id));
  EXPECT_EQ(gate.context->dependencies_of(gate.resume_allowed.id).size(), 4u);

  gate.context->set_cell(gate.closeout_retained, false);
  EXPECT_TRUE(gate.context->is_stale(gate.resume_allowed.id));
  EXPECT_FALSE(gate.read_resume_allowed());
}

}  // namespace
}  // namespace quenlet
