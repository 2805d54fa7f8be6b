/* Reads and writes every variable of tests/data/access.xml through the
 * functions that --access generates, and compares each value and each
 * image with what a bit-by-bit reference computes from the bytes: bit k of
 * the image is bit k % 8 of byte k / 8, and a value's bits run from its
 * offset, least significant first. The offsets and lengths below are
 * written by hand from the fixture, not taken from the header. Built as C
 * and as C++, on little- and big-endian hosts; prints one line per failure
 * and "N passed, N failed" at the end. */
typedef struct {
  int bit_offset;
  int bit_length;
} ECAT_OFF_LEN;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "access.h"
#pragma GCC diagnostic pop

#include <stdint.h>
#include <stdio.h>
#include <string.h>

static unsigned char known[ECAT_IN_IMAGE_BYTES];
static int passed, failed;

static void expect(int ok, const char *what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    printf("FAILED: %s\n", what);
  }
}

static uint64_t ref_get(const unsigned char *image, unsigned offset, unsigned bits) {
  uint64_t value = 0;
  unsigned i;
  for (i = 0; i < bits; ++i)
    value |= (uint64_t)((image[(offset + i) / 8] >> ((offset + i) % 8)) & 1u) << i;
  return value;
}

static void ref_set(unsigned char *image, unsigned offset, unsigned bits, uint64_t value) {
  unsigned i;
  for (i = 0; i < bits; ++i) {
    const unsigned byte = (offset + i) / 8, bit = (offset + i) % 8;
    const unsigned one = (unsigned)((value >> i) & 1u);
    image[byte] = (unsigned char)(((unsigned)image[byte] & ~(1u << bit)) | (one << bit));
  }
}

static uint64_t mask_of(unsigned bits) { return bits == 64 ? ~(uint64_t)0 : ((uint64_t)1 << bits) - 1u; }

/* Two's complement of bits bits, by arithmetic. */
static int64_t sign_extended(uint64_t value, unsigned bits) {
  if (((value >> (bits - 1)) & 1u) == 0) return (int64_t)value;
  return -(int64_t)(~value & mask_of(bits)) - 1;
}

/* A value whose bits differ from the image's, with bits above any length. */
static uint64_t pattern(unsigned offset) { return 0xA5C3F00F5A3C0FF0u ^ ((uint64_t)offset * 0x9E3779B97F4A7C15u); }

static void expect_image(const unsigned char *image, const unsigned char *expected, size_t size, const char *what) {
  expect(memcmp(image, expected, size) == 0, what);
}

/* Each check works on copies of IMAGE_BYTES bytes of the image. */

/* Unsigned: the getter gives the bits; the setter writes exactly the low
 * bits of a value that has more. */
#define CHECK_UNSIGNED(dir, image, id, type, offset, bits)                                  \
  do {                                                                                      \
    unsigned char copy[IMAGE_BYTES], expected[IMAGE_BYTES];                               \
    const type value = (type)pattern(offset);                                               \
    expect((uint64_t)ecat_get_##dir##_##id(image) == ref_get(image, offset, bits), #id " get"); \
    memcpy(copy, image, sizeof copy);                                                       \
    memcpy(expected, image, sizeof expected);                                               \
    ecat_set_##dir##_##id(copy, value);                                                     \
    ref_set(expected, offset, bits, (uint64_t)value);                                       \
    expect_image(copy, expected, sizeof copy, #id " set");                                  \
  } while (0)

/* Signed: the getter sign-extends; the setter writes the two's complement
 * bits of a negative value. */
#define CHECK_SIGNED(dir, image, id, type, offset, bits)                                           \
  do {                                                                                             \
    unsigned char copy[IMAGE_BYTES], expected[IMAGE_BYTES];                                      \
    const type value = (type)(-(type)(pattern(offset) % 1000u) - 7);                              \
    expect((int64_t)ecat_get_##dir##_##id(image) == sign_extended(ref_get(image, offset, bits), bits), \
           #id " get");                                                                            \
    memcpy(copy, image, sizeof copy);                                                              \
    memcpy(expected, image, sizeof expected);                                                      \
    ecat_set_##dir##_##id(copy, value);                                                            \
    ref_set(expected, offset, bits, (uint64_t)(int64_t)value & mask_of(bits));                    \
    expect_image(copy, expected, sizeof copy, #id " set");                                         \
  } while (0)

/* Floating: the getter gives exactly the bits; so does the setter. */
#define CHECK_FLOATING(dir, image, id, type, bits_type, offset, bits)    \
  do {                                                                  \
    unsigned char copy[IMAGE_BYTES], expected[IMAGE_BYTES];           \
    const type got = ecat_get_##dir##_##id(image);                      \
    const bits_type want = (bits_type)ref_get(image, offset, bits);     \
    const type value = (type)-1234.5;                                   \
    bits_type got_bits, value_bits;                                     \
    memcpy(&got_bits, &got, sizeof got_bits);                           \
    memcpy(&value_bits, &value, sizeof value_bits);                     \
    expect(got_bits == want, #id " get");                               \
    memcpy(copy, image, sizeof copy);                                   \
    memcpy(expected, image, sizeof expected);                           \
    ecat_set_##dir##_##id(copy, value);                                 \
    ref_set(expected, offset, bits, (uint64_t)value_bits);              \
    expect_image(copy, expected, sizeof copy, #id " set");              \
  } while (0)

/* BOOL and BIT: 0 or 1; any non-zero value sets the bit, such as a flag
 * above the low byte, and zero clears it. */
#define CHECK_BOOL(dir, image, id, offset)                                     \
  do {                                                                         \
    unsigned char copy[IMAGE_BYTES], expected[IMAGE_BYTES];                  \
    const unsigned flags = 0x100u;                                             \
    expect((uint64_t)ecat_get_##dir##_##id(image) == ref_get(image, offset, 1), #id " get"); \
    memcpy(copy, image, sizeof copy);                                          \
    memcpy(expected, image, sizeof expected);                                  \
    ecat_set_##dir##_##id(copy, flags & 0x100u);                               \
    ref_set(expected, offset, 1, 1);                                           \
    expect_image(copy, expected, sizeof copy, #id " set 1");                   \
    ecat_set_##dir##_##id(copy, 0);                                            \
    ref_set(expected, offset, 1, 0);                                           \
    expect_image(copy, expected, sizeof copy, #id " set 0");                   \
  } while (0)

#define IMAGE_BYTES ECAT_IN_IMAGE_BYTES
static void check_inputs(unsigned char *image) {
  CHECK_BOOL(in, image, In_Bool, 0);
  CHECK_BOOL(in, image, In_Bit, 3);
  CHECK_UNSIGNED(in, image, In_Bit2, uint8_t, 7, 2);
  CHECK_SIGNED(in, image, In_Sint, int8_t, 8, 8);
  CHECK_UNSIGNED(in, image, In_Usint, uint8_t, 17, 8);
  CHECK_UNSIGNED(in, image, In_Byte, uint8_t, 24, 8);
  CHECK_SIGNED(in, image, In_Int, int16_t, 32, 16);
  CHECK_UNSIGNED(in, image, In_Uint, uint16_t, 51, 16);
  CHECK_UNSIGNED(in, image, In_Word, uint16_t, 48, 16);
  CHECK_SIGNED(in, image, In_Dint, int32_t, 64, 32);
  CHECK_UNSIGNED(in, image, In_Udint, uint32_t, 99, 32);
  CHECK_UNSIGNED(in, image, In_Dword, uint32_t, 96, 32);
  CHECK_SIGNED(in, image, In_Lint, int64_t, 128, 64);
  CHECK_UNSIGNED(in, image, In_Ulint, uint64_t, 197, 64);
  CHECK_UNSIGNED(in, image, In_Lword, uint64_t, 192, 64);
  CHECK_FLOATING(in, image, In_Real, float, uint32_t, 256, 32);
  CHECK_FLOATING(in, image, In_Lreal, double, uint64_t, 293, 64);
  CHECK_UNSIGNED(in, image, In_Uint24, uint32_t, 360, 24);
  CHECK_UNSIGNED(in, image, In_Uint48, uint64_t, 389, 48);
  /* Sizes that do not match the type: unsigned, no sign. */
  CHECK_UNSIGNED(in, image, In_Int12, uint16_t, 440, 12);
  CHECK_UNSIGNED(in, image, In_Usint16, uint16_t, 456, 16);
  CHECK_SIGNED(in, image, In_Sint_odd, int8_t, 473, 8);
  CHECK_SIGNED(in, image, In_Int_odd, int16_t, 481, 16);
  CHECK_FLOATING(in, image, In_Real_odd, float, uint32_t, 497, 32);
  /* BIT8 has no C type of its own: uint8_t. A 63-bit value is masked. */
  CHECK_UNSIGNED(in, image, In_Bit8, uint8_t, 3, 8);
  CHECK_UNSIGNED(in, image, In_Wide63, uint64_t, 0, 63);
}

#undef IMAGE_BYTES
#define IMAGE_BYTES ECAT_OUT_IMAGE_BYTES
static void check_outputs(unsigned char *image) {
  CHECK_BOOL(out, image, Out_Bool, 0);
  CHECK_SIGNED(out, image, Out_Lint, int64_t, 1, 64);
  CHECK_UNSIGNED(out, image, Out_Word, uint16_t, 16, 16);
  CHECK_FLOATING(out, image, Out_Real, float, uint32_t, 72, 32);
}

int main(void) {
  unsigned char outputs[ECAT_OUT_IMAGE_BYTES];
  uint32_t state = 12345u;
  size_t i;
  int round;
  expect(ECAT_IN_IMAGE_BYTES == 76, "ECAT_IN_IMAGE_BYTES");
  expect(ECAT_OUT_IMAGE_BYTES == 13, "ECAT_OUT_IMAGE_BYTES");
  {
    /* The type is exactly uint8_t: a wider one fails -Wconversion. */
    const unsigned char zeros[ECAT_IN_IMAGE_BYTES] = {0};
    const uint8_t bit8 = ecat_get_in_In_Bit8(zeros);
    unsigned char bit63[ECAT_IN_IMAGE_BYTES] = {0};
    expect(bit8 == 0, "In.Bit8 of zeros");
    /* Bit 63 belongs to In.Word, not to the 63 bits of In.Wide63. */
    bit63[7] = 0x80;
    expect(ecat_get_in_In_Wide63(bit63) == 0, "In.Wide63 without bit 63");
  }
  /* Known images: all zeros, all ones, and two pseudo-random ones. */
  for (round = 0; round < 4; ++round) {
    for (i = 0; i < sizeof known; ++i) {
      state = state * 1103515245u + 12345u;
      known[i] = round == 0 ? 0x00 : round == 1 ? 0xff : (unsigned char)(state >> 16);
    }
    memcpy(outputs, known, sizeof outputs);
    check_inputs(known);
    check_outputs(outputs);
  }
  printf("%d passed, %d failed\n", passed, failed);
  return failed != 0;
}
