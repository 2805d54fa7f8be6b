/* The edges of the access functions, each on an input image of exactly
 * ECAT_IN_IMAGE_BYTES bytes on the heap, so that AddressSanitizer reports
 * any byte read or written past it and UndefinedBehaviorSanitizer any shift
 * by a type's width. Compiled with EDGE_IMAGE_10, EDGE_IMAGE_1 or
 * EDGE_IMAGE_8 defined, against the header of tests/data/access_image<n>.xml
 * included as edge.h. Prints one line per failure and "N passed, N failed"
 * at the end. */
typedef struct {
  int bit_offset;
  int bit_length;
} ECAT_OFF_LEN;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "edge.h"
#pragma GCC diagnostic pop

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int passed, failed;

static void expect(int ok, const char *what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    printf("FAILED: %s\n", what);
  }
}

int main(void) {
  unsigned char *image = (unsigned char *)malloc(ECAT_IN_IMAGE_BYTES);
  if (image == NULL) return 2;
#if defined(EDGE_IMAGE_10)
  /* The image size rounds up: the last bit is bit 0 of byte 9. */
  expect(ECAT_IN_IMAGE_BYTES == 10, "ECAT_IN_IMAGE_BYTES is 10");
  memset(image, 0, ECAT_IN_IMAGE_BYTES);
  ecat_set_in_In_Last(image, 1);
  expect(image[9] == 1 && ecat_get_in_In_Last(image) == 1, "In.Last set to 1");
  memset(image, 0xff, ECAT_IN_IMAGE_BYTES);
  ecat_set_in_In_Last(image, 0);
  expect(image[9] == 0xfe && ecat_get_in_In_Last(image) == 0, "In.Last set to 0");
  expect(ecat_get_in_In_First(image) == 1, "In.First");
#elif defined(EDGE_IMAGE_1)
  /* Bits 4 to 7 of the only byte. */
  expect(ECAT_IN_IMAGE_BYTES == 1, "ECAT_IN_IMAGE_BYTES is 1");
  image[0] = 0xa5;
  expect(ecat_get_in_In_Nibble(image) == 0xa, "In.Nibble get");
  ecat_set_in_In_Nibble(image, 0x3);
  expect(image[0] == 0x35, "In.Nibble set");
  ecat_set_in_In_Nibble(image, 0xf0);
  expect(image[0] == 0x05 && ecat_get_in_In_Nibble(image) == 0, "In.Nibble ignores higher bits");
#elif defined(EDGE_IMAGE_8)
  /* 60 of the 64 bits: masked, and nothing read past byte 7. */
  expect(ECAT_IN_IMAGE_BYTES == 8, "ECAT_IN_IMAGE_BYTES is 8");
  memset(image, 0xff, ECAT_IN_IMAGE_BYTES);
  expect(ecat_get_in_In_Wide60(image) == UINT64_C(0x0fffffffffffffff), "In.Wide60 get, all ones");
  ecat_set_in_In_Wide60(image, 0);
  expect(image[0] == 0 && image[6] == 0 && image[7] == 0xf0, "In.Wide60 set to 0 keeps bits 60 to 63");
  expect(ecat_get_in_In_Wide60(image) == 0, "In.Wide60 get, bits 60 to 63 set");
  ecat_set_in_In_Wide60(image, UINT64_C(0xf123456789abcdef));
  expect(ecat_get_in_In_Wide60(image) == UINT64_C(0x0123456789abcdef) && image[7] == 0xf1,
         "In.Wide60 set ignores higher bits");
#else
#error define EDGE_IMAGE_10, EDGE_IMAGE_1 or EDGE_IMAGE_8
#endif
  free(image);
  printf("%d passed, %d failed\n", passed, failed);
  return failed != 0;
}
