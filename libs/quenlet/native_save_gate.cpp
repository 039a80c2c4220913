#include "quenlet/native_save_gate.hpp"

namespace quenlet {

NativeSaveGate native_save_gate_new(bool texts_equal, std::uint8_t cycle_phase, bool closeout_retained) {
  NativeSaveGate gate;
  gate.context = std::make_unique<Context>();
  Context& ctx = *gate.context;
  gate.reread_done = ctx.new_cell<bool>(false);
  gate.texts_equal = ctx.new_cell<bool>(texts_equal);
  gate.cycle_phase = ctx.new_cell<std::uint8_t>(cycle_phase);
  gate.closeout_retained = ctx.new_cell<bool>(closeout_retained);
  gate.resume_allowed = ctx.new_slot<bool>(
      [reread = gate.reread_done, equal = gate.texts_equal, phase = gate.cycle_phase,
       retained = gate.closeout_retained](ReaderHandle h) {
        // Every input is read on every run so that each stays a dependency.
        const bool reread_done = h.read(reread);
        const bool texts_equal = h.read(equal);
        const std::uint8_t cycle_phase = h.read(phase);
        const bool closeout_retained = h.read(retained);
        return reread_done && texts_equal && cycle_phase == kCyclePhaseWriteApplied && closeout_retained;
      });
  return gate;
}

void NativeSaveGate::mark_reread(bool texts_equal_now) {
  context->set_cell(reread_done, true);
  context->set_cell(texts_equal, texts_equal_now);
}

bool NativeSaveGate::read_resume_allowed() { return context->read_value(resume_allowed); }

}  // namespace quenlet
