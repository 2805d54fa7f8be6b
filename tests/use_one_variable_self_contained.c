/* Uses a single variable of a self-contained header, included with nothing
 * before it and no pragma: the header has no objects that could be
 * unused, and needs no type of the including code. Compiled as C and as
 * C++ under -Wall -Wextra -Wpedantic -Werror. */
#include "pi.h"

int main(void) {
#if defined(ECAT_IN0)
  static const int first[2] = ECAT_IN0_OL;
  return first[0] < 0;
#elif defined(ECAT_OUT0)
  static const int first[2] = ECAT_OUT0_OL;
  return first[0] < 0;
#else
  return 0;
#endif
}
