/* Prints what the slaves section of tests/data/slaves.xml gives (every
 * slave row, every range, where each variable lies, the slaves' indexes by
 * name and the slaves at some positions), for comparison with
 * tests/data/slave_check.txt, and checks ecat_slave_check() on a table of
 * cases: each revision rule, each field, fields the configuration does not
 * give, and slave numbers out of range. The expected results are written
 * by hand from the fixture. Built as C and as C++, on little- and
 * big-endian hosts; ends with "N passed, N failed". */
typedef struct {
  int bit_offset;
  int bit_length;
} ECAT_OFF_LEN;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "slaves.h"
#pragma GCC diagnostic pop

#include <limits.h>
#include <stdint.h>
#include <stdio.h>

static int passed, failed;

#define PRINT_SLAVE(k, name, position, station, vendor_id, product_code, revision, serial, present)               \
  printf("slave %d \"%s\" position %lu station %lu vendor %08lx product %08lx revision %08lx serial %08lx present %u\n", \
         k, name, (unsigned long)(position), (unsigned long)(station), (unsigned long)(vendor_id),                    \
         (unsigned long)(product_code), (unsigned long)(revision), (unsigned long)(serial), (unsigned)(present));
#define PRINT_RANGE(k, direction, number, bit_offset, bit_length) \
  printf("range %d %s %d {%d,%d}\n", k, (direction) == ECAT_SLAVE_IN ? "in" : "out", number, bit_offset, bit_length);

static void print_place(const char *what, long slave, ECAT_OFF_LEN place) {
  if (slave < 0)
    printf("%s in no slave\n", what);
  else
    printf("%s in slave %ld at {%d,%d}\n", what, slave, place.bit_offset, place.bit_length);
}

/* A variable without a length has {offset,} as its place. */
static const ECAT_OFF_LEN nowhere = {0, 0};

struct check_case {
  long k;
  uint32_t vendor_id, product_code, revision;
  unsigned rule;
  unsigned expected;
};

static const struct check_case cases[] = {
    /* Slave 1 gives all three: vendor 0x9a, product 198948, revision 0xfc1b7698. */
    {1, 0x9au, 198948u, 0xfc1b7698u, ECAT_REVISION_EXACT, 0u},
    {1, 0x9bu, 198948u, 0xfc1b7698u, ECAT_REVISION_EXACT, ECAT_SLAVE_HAS_VENDOR_ID},
    {1, 0x9au, 198949u, 0xfc1b7698u, ECAT_REVISION_EXACT, ECAT_SLAVE_HAS_PRODUCT_CODE},
    {1, 0x9au, 198948u, 0xfc1b7699u, ECAT_REVISION_EXACT, ECAT_SLAVE_HAS_REVISION},
    {1, 0x9au, 198948u, 0xfc1b7699u, ECAT_REVISION_AT_LEAST, 0u},
    {1, 0x9au, 198948u, 0xfc1b7698u, ECAT_REVISION_AT_LEAST, 0u},
    {1, 0x9au, 198948u, 0xfc1b7697u, ECAT_REVISION_AT_LEAST, ECAT_SLAVE_HAS_REVISION},
    {1, 0x9au, 198948u, 0xfc1c7698u, ECAT_REVISION_SAME_LOW_WORD, 0u},
    {1, 0x9au, 198948u, 0xfc1b7698u, ECAT_REVISION_SAME_LOW_WORD, 0u},
    {1, 0x9au, 198948u, 0xfc1a7698u, ECAT_REVISION_SAME_LOW_WORD, ECAT_SLAVE_HAS_REVISION},
    {1, 0x9au, 198948u, 0xfc1c7699u, ECAT_REVISION_SAME_LOW_WORD, ECAT_SLAVE_HAS_REVISION},
    {1, 0x9au, 198948u, 0x00000000u, ECAT_REVISION_IGNORE, 0u},
    {1, 0x9au, 198948u, 0xfc1b7699u, 99u, ECAT_SLAVE_HAS_REVISION},
    {1, 0u, 0u, 0u, ECAT_REVISION_EXACT,
     ECAT_SLAVE_HAS_VENDOR_ID | ECAT_SLAVE_HAS_PRODUCT_CODE | ECAT_SLAVE_HAS_REVISION},
    /* Slave 2: revision 0x00110000, whose low word is 0. */
    {2, 0x12345678u, 0xabcdu, 0x00120000u, ECAT_REVISION_SAME_LOW_WORD, 0u},
    {2, 0x12345678u, 0xabcdu, 0x00100000u, ECAT_REVISION_SAME_LOW_WORD, ECAT_SLAVE_HAS_REVISION},
    {2, 0x12345678u, 0xabcdu, 0x00110001u, ECAT_REVISION_SAME_LOW_WORD, ECAT_SLAVE_HAS_REVISION},
    {2, 0x12345678u, 0xabcdu, 0x00110001u, ECAT_REVISION_AT_LEAST, 0u},
    /* Slave 0 gives no serial number, which is never compared anyway. */
    {0, 0x12345678u, 65536u, 1u, ECAT_REVISION_EXACT, 0u},
    {0, 0x12345678u, 65536u, 2u, ECAT_REVISION_EXACT, ECAT_SLAVE_HAS_REVISION},
    /* Slave 3 gives no identity, slave 4 only its position and station. */
    {3, 1u, 2u, 3u, ECAT_REVISION_EXACT, 0u},
    {4, 0xffffffffu, 0xffffffffu, 0xffffffffu, ECAT_REVISION_EXACT, 0u},
    /* No slave's number: all three bits. */
    {-1, 0x9au, 198948u, 0xfc1b7698u, ECAT_REVISION_EXACT, 28u},
    {5, 0x9au, 198948u, 0xfc1b7698u, ECAT_REVISION_IGNORE, 28u},
    {LONG_MAX, 0u, 0u, 0u, ECAT_REVISION_EXACT, 28u},
    {LONG_MIN, 0u, 0u, 0u, ECAT_REVISION_EXACT, 28u},
};

int main(void) {
  size_t i;
  unsigned long position;
  printf("%d slaves\n", ECAT_SLAVE_COUNT);
  ECAT_SLAVES(PRINT_SLAVE)
  printf("%s|%s|%s|%s|%s\n", ECAT_SLAVE0, ECAT_SLAVE1, ECAT_SLAVE2, ECAT_SLAVE3, ECAT_SLAVE4);
  {
    const ECAT_OFF_LEN in1 = ECAT_SLAVE1_IN_OL, out1 = ECAT_SLAVE1_OUT_OL, in3 = ECAT_SLAVE3_IN_OL;
    printf("first ranges: slave 1 in {%d,%d} out {%d,%d}, slave 3 in {%d,%d}\n", in1.bit_offset, in1.bit_length,
           out1.bit_offset, out1.bit_length, in3.bit_offset, in3.bit_length);
  }
  ECAT_SLAVE_RANGES(PRINT_RANGE)
  {
/* ECAT_IN5_SLAVE_OL is {4,}: the variable has no length. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    const ECAT_OFF_LEN in0 = ECAT_IN0_SLAVE_OL, in1 = ECAT_IN1_SLAVE_OL, in2 = ECAT_IN2_SLAVE_OL,
                       in3 = ECAT_IN3_SLAVE_OL, in5 = ECAT_IN5_SLAVE_OL, out0 = ECAT_OUT0_SLAVE_OL,
                       out1 = ECAT_OUT1_SLAVE_OL, out2 = ECAT_OUT2_SLAVE_OL;
#pragma GCC diagnostic pop
    print_place("input 0", ECAT_IN0_SLAVE, in0);
    print_place("input 1", ECAT_IN1_SLAVE, in1);
    print_place("input 2", ECAT_IN2_SLAVE, in2);
    print_place("input 3", ECAT_IN3_SLAVE, in3);
    print_place("input 4", ECAT_IN4_SLAVE, nowhere);
    print_place("input 5", ECAT_IN5_SLAVE, in5);
    print_place("output 0", ECAT_OUT0_SLAVE, out0);
    print_place("output 1", ECAT_OUT1_SLAVE, out1);
    print_place("output 2", ECAT_OUT2_SLAVE, out2);
    print_place("output 3", ECAT_OUT3_SLAVE, nowhere);
  }
  printf("by name: Coupler %d, Digital I/O %d\n", ECAT_SLAVE_Coupler_INDEX, ECAT_SLAVE_Digital_I_O_24_V_INDEX);
  for (position = 0; position < 6; ++position)
    printf("position %lu: slave %ld\n", position, ecat_slave_at_position(position));
  printf("position 65535: slave %ld\n", ecat_slave_at_position(65535ul));
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const struct check_case *c = &cases[i];
    const unsigned got = ecat_slave_check(c->k, c->vendor_id, c->product_code, c->revision, c->rule);
    if (got == c->expected) {
      ++passed;
    } else {
      ++failed;
      printf("FAILED: case %lu: slave %ld gives %u, not %u\n", (unsigned long)i, c->k, got, c->expected);
    }
  }
  /* The slave at each configured position, checked as a master would. */
  for (position = 0; position < 5; ++position) {
    const long k = ecat_slave_at_position(position);
    if (k < 0) continue;
    if (ecat_slave_check(k, 0x12345678u, 65536u, 1u, ECAT_REVISION_EXACT) == 0u) printf("coupler at %lu\n", position);
  }
  printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
