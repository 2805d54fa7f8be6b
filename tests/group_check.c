/* Checks the groups section of tests/data/groups.xml (--self-contained
 * --groups): every member of every group, read and written through the
 * group's functions over slave i, must give the values and the bytes that
 * the variable's own functions of --access give, on images of pseudo-random
 * bytes; the functions relative to a slave must do the same on that slave's
 * range copied out on its own; a slave number past the group reads 0 and
 * writes nothing. Then ecat_get_bits() and ecat_set_bits() at their edges,
 * ecat_slave_name() and ecat_slave_field(), and ecat_bus_check() on a table
 * of buses. The expected values are written by hand from the fixture.
 * Built as C and as C++, on little- and big-endian hosts; ends with
 * "N passed, N failed". */
#include "groups.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

static int passed, failed;

static void check(int ok, const char *what, long i) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    printf("FAILED: %s, slave %ld of its group\n", what, i);
  }
}

static uint32_t seed = 12345u, write_seed;
static uint32_t next_random(void) {
  seed = seed * 1103515245u + 12345u;
  return seed >> 8;
}

enum { most_bytes = 64 };
static unsigned char inputs[most_bytes], outputs[most_bytes];

/* The first range of each direction of every slave: bit offset and length. */
static int range_start[ECAT_SLAVE_COUNT][2], range_length[ECAT_SLAVE_COUNT][2];
#define NOTE_RANGE(k, direction, number, bit_offset, bit_length) \
  if ((number) == 0) range_start[k][direction] = (bit_offset), range_length[k][direction] = (bit_length);

/* A slave's range copied out of the image on its own, bit by bit, and back. */
static void copy_out(unsigned char *data, const unsigned char *image, long k, int direction) {
  unsigned bit;
  memset(data, 0, most_bytes);
  for (bit = 0u; bit < (unsigned)range_length[k][direction]; ++bit)
    ecat_set_bits(data, bit, 1u, ecat_get_bits(image, (uint32_t)range_start[k][direction] + bit, 1u));
}
static void copy_back(unsigned char *image, const unsigned char *data, long k, int direction) {
  unsigned bit;
  for (bit = 0u; bit < (unsigned)range_length[k][direction]; ++bit)
    ecat_set_bits(image, (uint32_t)range_start[k][direction] + bit, 1u, ecat_get_bits(data, bit, 1u));
}

/* One member of slave i, which is slave k: its value through the group,
 * through the slave's own data and through the variable's functions, and
 * a write of value through each, which must leave the same bytes. */
#define MEMBER(image, direction, group_get, group_set, slave_get, slave_set, variable_get, variable_set, i, k, \
               value)                                                                                      \
  do {                                                                                                    \
    unsigned char by_group[most_bytes], by_slave[most_bytes], by_variable[most_bytes], data[most_bytes];  \
    copy_out(data, image, k, direction);                                                                  \
    check(group_get(image, i) == variable_get(image), #group_get, i);                                    \
    check(slave_get(data) == variable_get(image), #slave_get, i);                                        \
    memcpy(by_group, image, most_bytes);                                                                  \
    memcpy(by_slave, image, most_bytes);                                                                  \
    memcpy(by_variable, image, most_bytes);                                                               \
    /* The same value each time: value draws it from the seed. */                                         \
    write_seed = seed;                                                                                    \
    group_set(by_group, i, value);                                                                        \
    seed = write_seed;                                                                                    \
    variable_set(by_variable, value);                                                                     \
    copy_out(data, by_slave, k, direction);                                                               \
    seed = write_seed;                                                                                    \
    slave_set(data, value);                                                                               \
    copy_back(by_slave, data, k, direction);                                                              \
    check(memcmp(by_group, by_variable, most_bytes) == 0, #group_set, i);                                 \
    check(memcmp(by_slave, by_variable, most_bytes) == 0, #slave_set, i);                                 \
    check(group_get(by_group, i) == variable_get(by_variable), #group_get " after the write", i);          \
  } while (0)

/* A slave number past the group: nothing is read or written. */
#define PAST(image, group_get, group_set, count, value)                     \
  do {                                                                      \
    unsigned char copy[most_bytes];                                         \
    memcpy(copy, image, most_bytes);                                        \
    check(group_get(image, count) == 0, #group_get " past the group", -1); \
    group_set(copy, count, value);                                          \
    group_set(copy, (size_t)-1, value);                                     \
    check(memcmp(copy, image, most_bytes) == 0, #group_set " past the group", -1); \
  } while (0)

#define U16 (uint16_t)next_random()
#define I8 (int8_t)(next_random() & 0x7fu)
#define I16 (int16_t)(next_random() & 0x7fffu)
#define I32 (int32_t)(next_random() & 0x7fffffu)
#define FLAG ((next_random() & 1u) != 0u)

/* The drives' members, of slave i of the group, which is slave i + 1. */
#define IN_MEMBER(M, V, i, value)                                                                              \
  MEMBER(inputs, ECAT_SLAVE_IN, ecat_Drive_get_in_##M, ecat_Drive_set_in_##M, ecat_Drive_get_slave_in_##M,   \
         ecat_Drive_set_slave_in_##M, ecat_get_in_##V##_##M, ecat_set_in_##V##_##M, i, (long)(i) + 1, value)
#define OUT_MEMBER(M, V, i, value)                                                                             \
  MEMBER(outputs, ECAT_SLAVE_OUT, ecat_Drive_get_out_##M, ecat_Drive_set_out_##M, ecat_Drive_get_slave_out_##M, \
         ecat_Drive_set_slave_out_##M, ecat_get_out_##V##_##M, ecat_set_out_##V##_##M, i, (long)(i) + 1, value)
#define DRIVE(i, V)                                \
  IN_MEMBER(Inputs_Status_word, V, i, U16);        \
  IN_MEMBER(Inputs_Ready, V, i, FLAG);             \
  IN_MEMBER(Inputs_Fault, V, i, FLAG);             \
  IN_MEMBER(Inputs_Mode, V, i, I8);                \
  IN_MEMBER(Inputs_Position, V, i, I32);           \
  OUT_MEMBER(Outputs_Control_word, V, i, U16);     \
  OUT_MEMBER(Outputs_Target_position, V, i, I32);  \
  OUT_MEMBER(Outputs_Enable, V, i, FLAG)
/* A valve's one member, and the wheels' three. */
#define VALVE(G, i, k, V)                                                                                    \
  MEMBER(inputs, ECAT_SLAVE_IN, ecat_##G##_get_in_Feedback, ecat_##G##_set_in_Feedback,                   \
         ecat_##G##_get_slave_in_Feedback, ecat_##G##_set_slave_in_Feedback, ecat_get_in_##V##_Feedback,  \
         ecat_set_in_##V##_Feedback, i, k, FLAG)
#define WHEEL_MEMBER(M, i, V, value)                                                                          \
  MEMBER(inputs, ECAT_SLAVE_IN, ecat_group3_get_in_##M, ecat_group3_set_in_##M, ecat_group3_get_slave_in_##M, \
         ecat_group3_set_slave_in_##M, ecat_get_in_##V##_##M, ecat_set_in_##V##_##M, i, 9 + (long)(i), value)
#define WHEEL(i, V)                  \
  WHEEL_MEMBER(Speed, i, V, I16);    \
  WHEEL_MEMBER(Current, i, V, I16);  \
  WHEEL_MEMBER(Brake, i, V, FLAG)

#define GROUP_SLAVE(i, k) k,
#define COUNT_MEMBER(direction, identifier, name, offset, length, type) +1

static void check_groups(void) {
  static const long drive_slaves[] = {1, 2, 3}, wheel_slaves[] = {9, 10};
  static const long drives[] = {ECAT_GROUP_Drive_SLAVES(GROUP_SLAVE)};
  static const long wheels[] = {ECAT_GROUP_group3_SLAVES(GROUP_SLAVE)};
  check(ECAT_GROUP_COUNT == 4 && ECAT_GROUP_Drive_INDEX == 0 && ECAT_GROUP_group3_INDEX == 3, "the groups", -1);
  check(ECAT_GROUP_Drive_COUNT == 3 && ECAT_GROUP_group1_COUNT == 2 && ECAT_GROUP_group3_COUNT == 2, "the counts", -1);
  check(memcmp(drives, drive_slaves, sizeof drives) == 0 && memcmp(wheels, wheel_slaves, sizeof wheels) == 0,
        "the slaves of the groups", -1);
  check((0 ECAT_GROUP_Drive_MEMBERS(COUNT_MEMBER)) == 8, "the drives' members", -1);
  DRIVE(0, Drive_1);
  DRIVE(1, Drive_2);
  DRIVE(2, Drive_3);
  VALVE(group1, 0, 5, Valve_1);
  VALVE(group1, 1, 6, Valve_2);
  VALVE(group2, 0, 7, Valve_3);
  VALVE(group2, 1, 8, Valve_4);
  WHEEL(0, WheelLeft);
  WHEEL(1, WheelRight);
  PAST(inputs, ecat_Drive_get_in_Inputs_Position, ecat_Drive_set_in_Inputs_Position, 3u, I32);
  PAST(inputs, ecat_Drive_get_in_Inputs_Ready, ecat_Drive_set_in_Inputs_Ready, 3u, true);
  PAST(outputs, ecat_Drive_get_out_Outputs_Control_word, ecat_Drive_set_out_Outputs_Control_word, 3u, U16);
  PAST(inputs, ecat_group3_get_in_Speed, ecat_group3_set_in_Speed, 2u, I16);
}

/* The public bit routines: any offset, 1 to 64 bits; 0 or more than 64
 * read 0 and write nothing. */
static void check_bits(void) {
  unsigned char copy[most_bytes];
  uint64_t whole = 0u;
  unsigned bit;
  for (bit = 0u; bit < 64u; ++bit) whole |= (uint64_t)ecat_get_bits(inputs, 3u + bit, 1u) << bit;
  check(ecat_get_bits(inputs, 3u, 64u) == whole, "ecat_get_bits of 64 bits", -1);
  check(ecat_get_bits(inputs, 3u, 0u) == 0u && ecat_get_bits(inputs, 3u, 65u) == 0u, "ecat_get_bits of 0 or 65 bits",
        -1);
  memcpy(copy, inputs, most_bytes);
  ecat_set_bits(copy, 5u, 0u, ~(uint64_t)0);
  ecat_set_bits(copy, 5u, 65u, ~(uint64_t)0);
  check(memcmp(copy, inputs, most_bytes) == 0, "ecat_set_bits of 0 or 65 bits", -1);
  ecat_set_bits(copy, 5u, 11u, 0x7ffu);
  check(ecat_get_bits(copy, 5u, 11u) == 0x7ffu && ecat_get_bits(copy, 4u, 1u) == ecat_get_bits(inputs, 4u, 1u) &&
            ecat_get_bits(copy, 16u, 1u) == ecat_get_bits(inputs, 16u, 1u),
        "ecat_set_bits writes its bits and no other", -1);
}

static void check_slave_fields(void) {
  check(strcmp(ecat_slave_name(3), "Drive 3") == 0 && strcmp(ecat_slave_name(0), "Coupler") == 0,
        "ecat_slave_name", -1);
  check(ecat_slave_name(-1) == 0 && ecat_slave_name(ECAT_SLAVE_COUNT) == 0, "ecat_slave_name out of range", -1);
  check(ecat_slave_field(3, ECAT_SLAVE_HAS_POSITION) == 3u && ecat_slave_field(3, ECAT_SLAVE_HAS_STATION) == 1004u &&
            ecat_slave_field(3, ECAT_SLAVE_HAS_VENDOR_ID) == 2u && ecat_slave_field(3, ECAT_SLAVE_HAS_PRODUCT_CODE) == 0x1000u &&
            ecat_slave_field(3, ECAT_SLAVE_HAS_REVISION) == 2u,
        "ecat_slave_field", -1);
  check(ecat_slave_field(3, ECAT_SLAVE_HAS_SERIAL) == 0u && ecat_slave_field(3, 0u) == 0u &&
            ecat_slave_field(3, ECAT_SLAVE_HAS_STATION | ECAT_SLAVE_HAS_POSITION) == 0u &&
            ecat_slave_field(3, 64u) == 0u && ecat_slave_field(-1, ECAT_SLAVE_HAS_STATION) == 0u &&
            ecat_slave_field(ECAT_SLAVE_COUNT, ECAT_SLAVE_HAS_STATION) == 0u,
        "ecat_slave_field of a missing field, no field or no slave", -1);
}

/* What ecat_bus_check() reported, in order. */
struct report {
  long k;
  unsigned long position;
  unsigned differ;
};
struct reports {
  struct report at[32];
  int count;
};
static void record(void *context, long k, unsigned long position, unsigned differ) {
  struct reports *reports = (struct reports *)context;
  if (reports->count < 32) {
    reports->at[reports->count].k = k;
    reports->at[reports->count].position = position;
    reports->at[reports->count].differ = differ;
  }
  ++reports->count;
}

/* The bus as configured: vendor 2 everywhere, products by kind, drive 3 at
 * revision 2. IO 1 and IO 2 (slaves 13 and 14) are alike and at positions
 * 14 and 13: the configuration lists positions out of order. */
static const uint32_t products[ECAT_SLAVE_COUNT] = {0x10u, 0x1000u, 0x1000u, 0x1000u, 0x1000u, 0x2000u, 0x2000u, 0x2001u,
                                                    0x2001u, 0x3000u, 0x3000u, 0x4000u, 0x4000u, 0x5000u, 0x5000u};
enum { most_found = ECAT_SLAVE_COUNT + 1 };

static void configured_bus(uint32_t *found) {
  int p;
  for (p = 0; p < most_found; ++p) {
    found[3 * p] = 2u;
    found[3 * p + 1] = p < ECAT_SLAVE_COUNT ? products[p] : 0x9999u;
    found[3 * p + 2] = p == 3 ? 2u : 1u;
  }
}

static void expect_reports(const char *what, const uint32_t *found, unsigned long count, unsigned rule,
                           const struct report *expected, int expected_count) {
  struct reports reports;
  int n;
  unsigned long problems;
  reports.count = 0;
  problems = ecat_bus_check(found, count, rule, record, &reports);
  check(problems == (unsigned long)expected_count && reports.count == expected_count, what, -1);
  for (n = 0; n < expected_count && n < reports.count; ++n)
    check(reports.at[n].k == expected[n].k && reports.at[n].position == expected[n].position &&
              reports.at[n].differ == expected[n].differ,
          what, n);
}

static void check_bus(void) {
  uint32_t found[3 * most_found];
  const unsigned all_three = ECAT_SLAVE_HAS_VENDOR_ID | ECAT_SLAVE_HAS_PRODUCT_CODE | ECAT_SLAVE_HAS_REVISION;
  static const struct report older[] = {{3, 3u, ECAT_SLAVE_HAS_REVISION}};
  static const struct report swapped[] = {{5, 5u, ECAT_SLAVE_HAS_PRODUCT_CODE}, {7, 7u, ECAT_SLAVE_HAS_PRODUCT_CODE}};
  static const struct report missing[] = {{13, 14u, ECAT_SLAVE_MISSING}};
  struct report extra[1], empty[ECAT_SLAVE_COUNT];
  int k;
  extra[0].k = -1;
  extra[0].position = 15u;
  extra[0].differ = all_three;
  for (k = 0; k < ECAT_SLAVE_COUNT; ++k) {
    empty[k].k = k == 13 ? 14 : k == 14 ? 13 : k;  /* in position order */
    empty[k].position = (unsigned long)k;
    empty[k].differ = ECAT_SLAVE_MISSING;
  }
  configured_bus(found);
  expect_reports("all match", found, ECAT_SLAVE_COUNT, ECAT_REVISION_EXACT, 0, 0);
  found[3 * 3 + 2] = 1u;
  expect_reports("one revision older", found, ECAT_SLAVE_COUNT, ECAT_REVISION_AT_LEAST, older, 1);
  check(ecat_bus_check(found, ECAT_SLAVE_COUNT, ECAT_REVISION_AT_LEAST, 0, 0) == 1u, "a null report", -1);
  configured_bus(found);
  found[3 * 5 + 1] = 0x2001u;
  found[3 * 7 + 1] = 0x2000u;
  expect_reports("two swapped", found, ECAT_SLAVE_COUNT, ECAT_REVISION_EXACT, swapped, 2);
  configured_bus(found);
  expect_reports("one missing at the end", found, ECAT_SLAVE_COUNT - 1, ECAT_REVISION_EXACT, missing, 1);
  expect_reports("one extra", found, ECAT_SLAVE_COUNT + 1, ECAT_REVISION_EXACT, extra, 1);
  expect_reports("an empty bus", 0, 0u, ECAT_REVISION_EXACT, empty, ECAT_SLAVE_COUNT);
}

int main(void) {
  int n;
  for (n = 0; n < most_bytes; ++n) {
    inputs[n] = (unsigned char)next_random();
    outputs[n] = (unsigned char)next_random();
  }
  ECAT_SLAVE_RANGES(NOTE_RANGE)
  check_groups();
  check_bits();
  check_slave_fields();
  check_bus();
  printf("%d passed, %d failed\n", passed, failed);
  return failed != 0;
}
