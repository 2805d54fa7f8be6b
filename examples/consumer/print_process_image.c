/* Prints the inputs and outputs that the generated header lists, with
 * their bit offsets and lengths. An application names the variables it
 * uses; this one looks for the first eight of each kind. */
#include <stdio.h>

typedef struct {
  int bit_offset;
  int bit_length;
} ECAT_OFF_LEN;

/* The header defines a static object per variable; a program that uses
 * only some of them would warn, and fail with -Werror, without these. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "network.h"
#pragma GCC diagnostic pop

static void show(const char *kind, int number, const char *name, ECAT_OFF_LEN place) {
  printf("%s %d: %s at bit %d, %d bits\n", kind, number, name, place.bit_offset, place.bit_length);
}

int main(void) {
#ifdef ECAT_IN0
  show("input", 0, ECAT_IN0, ecat_in0);
#endif
#ifdef ECAT_IN1
  show("input", 1, ECAT_IN1, ecat_in1);
#endif
#ifdef ECAT_IN2
  show("input", 2, ECAT_IN2, ecat_in2);
#endif
#ifdef ECAT_IN3
  show("input", 3, ECAT_IN3, ecat_in3);
#endif
#ifdef ECAT_IN4
  show("input", 4, ECAT_IN4, ecat_in4);
#endif
#ifdef ECAT_IN5
  show("input", 5, ECAT_IN5, ecat_in5);
#endif
#ifdef ECAT_IN6
  show("input", 6, ECAT_IN6, ecat_in6);
#endif
#ifdef ECAT_IN7
  show("input", 7, ECAT_IN7, ecat_in7);
#endif
#ifdef ECAT_OUT0
  show("output", 0, ECAT_OUT0, ecat_out0);
#endif
#ifdef ECAT_OUT1
  show("output", 1, ECAT_OUT1, ecat_out1);
#endif
#ifdef ECAT_OUT2
  show("output", 2, ECAT_OUT2, ecat_out2);
#endif
#ifdef ECAT_OUT3
  show("output", 3, ECAT_OUT3, ecat_out3);
#endif
#ifdef ECAT_OUT4
  show("output", 4, ECAT_OUT4, ecat_out4);
#endif
#ifdef ECAT_OUT5
  show("output", 5, ECAT_OUT5, ecat_out5);
#endif
#ifdef ECAT_OUT6
  show("output", 6, ECAT_OUT6, ecat_out6);
#endif
#ifdef ECAT_OUT7
  show("output", 7, ECAT_OUT7, ecat_out7);
#endif
  return 0;
}
