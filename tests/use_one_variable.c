/* Uses a single variable of a generated header, included the way the
 * documentation shows for builds with -Wall -Wextra -Werror: the header's
 * other static objects are unused, and a variable without BitSize has an
 * empty length member. Compiled as C and as C++. */
typedef struct {
  int bit_offset;
  int bit_length;
} ECAT_OFF_LEN;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "pi.h"
#pragma GCC diagnostic pop

int main(void) {
#if defined(ECAT_IN0)
  return ecat_in0.bit_offset < 0;
#elif defined(ECAT_OUT0)
  return ecat_out0.bit_offset < 0;
#else
  return 0;
#endif
}
