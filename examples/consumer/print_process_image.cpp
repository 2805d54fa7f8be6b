// The same as print_process_image.c, from C++: the header's definitions
// stand in an extern "C" block there. The header is self-contained: it
// needs nothing defined before it, and each _OL macro initialises any
// pair of integers.
#include <cstdio>

#include "network.h"

namespace {

struct place {
  int bit_offset;
  int bit_length;
};

void show(const char *kind, int number, const char *name, place at) {
  std::printf("%s %d: %s at bit %d, %d bits\n", kind, number, name, at.bit_offset, at.bit_length);
}

}  // namespace

int main() {
  // The places are constants the compiler knows.
  constexpr place status_word = ECAT_IN2_OL;
  static_assert(status_word.bit_length == 16, "the status word is 16 bits");
  struct entry {
    const char *kind;
    int number;
    const char *name;
    place at;
  };
  const entry entries[] = {
      {"input", 0, ECAT_IN0, ECAT_IN0_OL},    {"input", 1, ECAT_IN1, ECAT_IN1_OL},
      {"input", 2, ECAT_IN2, ECAT_IN2_OL},    {"input", 3, ECAT_IN3, ECAT_IN3_OL},
      {"output", 0, ECAT_OUT0, ECAT_OUT0_OL}, {"output", 1, ECAT_OUT1, ECAT_OUT1_OL},
      {"output", 2, ECAT_OUT2, ECAT_OUT2_OL},
  };
  for (const entry &e : entries) show(e.kind, e.number, e.name, e.at);
  return 0;
}
