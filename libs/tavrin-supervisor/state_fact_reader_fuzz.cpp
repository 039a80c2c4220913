// libFuzzer target for the state fact and state event readers: no input
// may crash them, and whatever they accept must write back and read again
// to the same value and the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tavrin-supervisor/state_fact.hpp"

namespace {

template <class T, class Read, class Write>
void check_round_trip(const T& value, Read read, Write write) {
  auto written = write(value);
  if (!written) std::abort();  // read text is valid UTF-8, so writing cannot fail
  auto again = read(*written);
  if (!again || !(*again == value)) std::abort();
  auto rewritten = write(*again);
  if (!rewritten || *rewritten != *written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace tavrin::supervisor;
  if (auto fact = read_state_fact(text)) check_round_trip(*fact, read_state_fact, serialize_statefact);
  if (auto event = read_state_event(text)) check_round_trip(*event, read_state_event, serialize_state_event);
  return 0;
}
