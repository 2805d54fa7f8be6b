/* One cycle of a control loop written with the access functions that
 * pidefgen_generate(... ACCESS SLAVES SELF_CONTAINED) gives: read the status word and the
 * position from the input image, write the control word and the target to
 * the output image. Names, not numbers: a renamed or removed variable stops
 * the build. The values come out right on any processor, whatever its
 * byte order, and for variables at any bit. Before the first cycle, the
 * program checks that the slaves on the bus are the configured ones. */
#include <stdio.h>
#include <string.h>

/* Self-contained: nothing to define before it, nothing to silence. */
#include "network_access.h"

/* What the master found on the bus, in bus order: the vendor id, product
 * code and revision that it read from each slave. A real program takes
 * them from its master; these stand for a bus with a newer drive. */
static const struct {
  uint32_t vendor_id, product_code, revision;
} found[] = {{0x00000000u, 0x00010000u, 1u}, {0x00000000u, 0x00020000u, 3u}, {0x00000000u, 0x00030000u, 4u}};

#define SLAVE_NAME(k, name, position, station, vendor_id, product_code, revision, serial, present) name,
static const char *const slave_names[] = {ECAT_SLAVES(SLAVE_NAME)};

/* Compares each slave found with the configured slave at its position, a
 * newer revision being fine; prints every mismatch, and returns their
 * number. */
static int check_bus(void) {
  const long count = (long)(sizeof found / sizeof found[0]);
  long position;
  int mismatches = 0;
  if (count != ECAT_SLAVE_COUNT) {
    printf("%ld slaves found, %d configured\n", count, ECAT_SLAVE_COUNT);
    ++mismatches;
  }
  for (position = 0; position < count; ++position) {
    const long k = ecat_slave_at_position((unsigned long)position);
    const unsigned differ = ecat_slave_check(k, found[position].vendor_id, found[position].product_code,
                                             found[position].revision, ECAT_REVISION_AT_LEAST);
    if (differ == 0u) continue;
    printf("position %ld (%s): %s%s%s differ\n", position, k < 0 ? "not configured" : slave_names[k],
           (differ & ECAT_SLAVE_HAS_VENDOR_ID) ? "vendor id " : "",
           (differ & ECAT_SLAVE_HAS_PRODUCT_CODE) ? "product code " : "",
           (differ & ECAT_SLAVE_HAS_REVISION) ? "revision " : "");
    ++mismatches;
  }
  return mismatches;
}

static void cycle(const unsigned char *inputs, unsigned char *outputs) {
  const uint16_t status = ecat_get_in_Servo_Drive_Status_word(inputs);
  const int32_t position = ecat_get_in_Servo_Drive_Position_actual_value(inputs);
  /* Enable the drive once it is ready, and move it 1000 counts on. */
  ecat_set_out_Servo_Drive_Control_word(outputs, (status & 0x0001u) ? 0x000F : 0x0006);
  ecat_set_out_Servo_Drive_Target_position(outputs, position + 1000);
  ecat_set_out_Digital_I_O_Output_1(outputs, ecat_get_in_Digital_I_O_Input_1(inputs));
}

int main(void) {
  unsigned char inputs[ECAT_IN_IMAGE_BYTES], outputs[ECAT_OUT_IMAGE_BYTES];
  if (check_bus() != 0) return 1;
  printf("%d slaves as configured\n", ECAT_SLAVE_COUNT);
  memset(inputs, 0, sizeof inputs);
  memset(outputs, 0, sizeof outputs);
  /* What a simulator or a test writes for the application to read. */
  ecat_set_in_Servo_Drive_Status_word(inputs, 0x0231);
  ecat_set_in_Servo_Drive_Position_actual_value(inputs, -5000);
  ecat_set_in_Digital_I_O_Input_1(inputs, 1);
  cycle(inputs, outputs);
  printf("control word 0x%04x, target %ld, output 1 %d\n", ecat_get_out_Servo_Drive_Control_word(outputs),
         (long)ecat_get_out_Servo_Drive_Target_position(outputs), ecat_get_out_Digital_I_O_Output_1(outputs));
  return 0;
}
