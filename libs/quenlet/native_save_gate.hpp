#pragma once
// NativeSaveGate: the small graph the session check builds to decide whether
// a closeout retained until the editor's native save may now be resumed.
// Four one-byte input cells feed one slot that is true only when all hold:
// the document was re-read after the save, its current content equals the
// content on disk, its open cycle has its write applied, and a retained
// write holds the closeout.
//
// The graph lives on the session check's thread for one run and is dropped
// with the gate.

#include <cstdint>
#include <memory>

#include "quenlet/context.hpp"

namespace quenlet {

// Phase codes of a document's open cycle as the gate receives them.
inline constexpr std::uint8_t kCyclePhaseWriteApplied = 2;
inline constexpr std::uint8_t kNoOpenCycle = 255;

struct NativeSaveGate {
  std::unique_ptr<Context> context;
  CellId<bool> reread_done;
  CellId<bool> texts_equal;
  CellId<std::uint8_t> cycle_phase;
  CellId<bool> closeout_retained;
  SlotId<bool> resume_allowed;

  // Records the re-read after the native save and what it compared: two
  // separate writes, each invalidating the gate only when it changes a byte.
  void mark_reread(bool texts_equal_now);

  // Untracked read of the gate's decision.
  bool read_resume_allowed();
};

// Builds the gate (the four cells, then the slot); nothing is computed yet.
NativeSaveGate native_save_gate_new(bool texts_equal, std::uint8_t cycle_phase, bool closeout_retained);

}  // namespace quenlet
