// The same as print_process_image.c, from C++: the header's definitions
// stand in an extern "C" block there.
#include <cstdio>

struct ECAT_OFF_LEN {
  int bit_offset;
  int bit_length;
};

// The header defines a static object per variable; a program that uses
// only some of them would warn, and fail with -Werror, without these.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "network.h"
#pragma GCC diagnostic pop

namespace {

void show(const char *kind, int number, const char *name, ECAT_OFF_LEN place) {
  std::printf("%s %d: %s at bit %d, %d bits\n", kind, number, name, place.bit_offset,
              place.bit_length);
}

}  // namespace

int main() {
  // Objects and _OL macros give the same place.
  constexpr ECAT_OFF_LEN status_word = ECAT_IN2_OL;
  static_assert(status_word.bit_length == 16, "the status word is 16 bits");
  struct entry {
    const char *kind;
    int number;
    const char *name;
    ECAT_OFF_LEN place;
  };
  const entry entries[] = {
      {"input", 0, ECAT_IN0, ecat_in0},   {"input", 1, ECAT_IN1, ecat_in1},
      {"input", 2, ECAT_IN2, ecat_in2},   {"input", 3, ECAT_IN3, ecat_in3},
      {"output", 0, ECAT_OUT0, ecat_out0}, {"output", 1, ECAT_OUT1, ecat_out1},
      {"output", 2, ECAT_OUT2, ecat_out2},
  };
  for (const entry &e : entries) show(e.kind, e.number, e.name, e.place);
  return 0;
}
