/* Prints the inputs and outputs that the generated header lists, with
 * their bit offsets and lengths. An application names the variables it
 * uses; this one looks for the first eight of each kind.
 *
 * The header is self-contained (SELF_CONTAINED in pidefgen_generate()):
 * it needs nothing defined before it, and gives each place as a macro,
 * {bit offset, bit length}, that initialises any pair of integers. */
#include <stdio.h>

#include "network.h"

struct place {
  int bit_offset;
  int bit_length;
};

static void show(const char *kind, int number, const char *name, struct place place) {
  printf("%s %d: %s at bit %d, %d bits\n", kind, number, name, place.bit_offset, place.bit_length);
}

/* Shows variable number n of a kind when the header has it. */
#define SHOW(kind, KIND, n)                        \
  do {                                             \
    const struct place place = ECAT_##KIND##n##_OL; \
    show(kind, n, ECAT_##KIND##n, place);          \
  } while (0)

int main(void) {
#ifdef ECAT_IN0
  SHOW("input", IN, 0);
#endif
#ifdef ECAT_IN1
  SHOW("input", IN, 1);
#endif
#ifdef ECAT_IN2
  SHOW("input", IN, 2);
#endif
#ifdef ECAT_IN3
  SHOW("input", IN, 3);
#endif
#ifdef ECAT_IN4
  SHOW("input", IN, 4);
#endif
#ifdef ECAT_IN5
  SHOW("input", IN, 5);
#endif
#ifdef ECAT_IN6
  SHOW("input", IN, 6);
#endif
#ifdef ECAT_IN7
  SHOW("input", IN, 7);
#endif
#ifdef ECAT_OUT0
  SHOW("output", OUT, 0);
#endif
#ifdef ECAT_OUT1
  SHOW("output", OUT, 1);
#endif
#ifdef ECAT_OUT2
  SHOW("output", OUT, 2);
#endif
#ifdef ECAT_OUT3
  SHOW("output", OUT, 3);
#endif
#ifdef ECAT_OUT4
  SHOW("output", OUT, 4);
#endif
#ifdef ECAT_OUT5
  SHOW("output", OUT, 5);
#endif
#ifdef ECAT_OUT6
  SHOW("output", OUT, 6);
#endif
#ifdef ECAT_OUT7
  SHOW("output", OUT, 7);
#endif
  return 0;
}
