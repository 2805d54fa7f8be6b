/* One cycle of a control loop written with the access functions that
 * pidefgen_generate(... ACCESS SLAVES STARTUP SELF_CONTAINED) gives: read
 * the status word and the position from the input image, write the control
 * word and the target to the output image. Names, not numbers: a renamed or
 * removed variable stops the build. The values come out right on any
 * processor, whatever its byte order, and for variables at any bit. Before
 * the first cycle, the program checks that the slaves on the bus are the
 * configured ones, and hands each its start-up commands. */
#include <stdio.h>
#include <string.h>

/* Self-contained: nothing to define before it, nothing to silence. */
#include "network_access.h"

/* What the master found on the bus, in bus order: the vendor id, product
 * code and revision that it read from each slave, three numbers a slave. A
 * real program takes them from its master; these stand for a bus with a
 * newer drive. */
static const uint32_t found[] = {0x00000000u, 0x00010000u, 1u, 0x00000000u, 0x00020000u, 3u,
                                 0x00000000u, 0x00030000u, 4u};

/* Prints one problem that ecat_bus_check() found. */
static void report(void *context, long k, unsigned long position, unsigned differ) {
  (void)context;
  printf("position %lu (%s): %s%s%s%s\n", position, k < 0 ? "not configured" : ecat_slave_name(k),
         (differ & ECAT_SLAVE_MISSING) ? "missing " : "", (differ & ECAT_SLAVE_HAS_VENDOR_ID) ? "vendor id " : "",
         (differ & ECAT_SLAVE_HAS_PRODUCT_CODE) ? "product code " : "",
         (differ & ECAT_SLAVE_HAS_REVISION) ? "revision differs" : "");
}

/* Compares the whole bus with the configuration, a newer revision being
 * fine, and returns the number of problems, each printed. */
static unsigned long check_bus(void) {
  return ecat_bus_check(found, sizeof found / sizeof found[0] / 3u, ECAT_REVISION_AT_LEAST, report, NULL);
}

/* Stands for the master's SDO download, which a real program calls here;
 * this one counts the commands and the bytes it was given. */
struct downloaded {
  int commands;
  size_t bytes;
};
static int download(void *context, long k, uint16_t index, uint8_t subindex, int complete_access, const void *data,
                    size_t size, uint32_t timeout_ms) {
  struct downloaded *downloaded = (struct downloaded *)context;
  (void)k, (void)index, (void)subindex, (void)complete_access, (void)data, (void)timeout_ms;
  ++downloaded->commands;
  downloaded->bytes += size;
  return 0;
}

/* What the master's PRE-OP to SAFE-OP hook does for every slave: the
 * configuration's CoE start-up commands, PDO mapping included. */
static int start_up(void) {
  struct downloaded downloaded = {0, 0};
  long k;
  for (k = 0; k < ECAT_SLAVE_COUNT; ++k)
    if (ecat_slave_startup(k, ECAT_TRANSITION_PS, download, &downloaded) != 0) return 1;
  printf("%d start-up commands, %lu bytes, downloaded for PRE-OP to SAFE-OP\n", downloaded.commands,
         (unsigned long)downloaded.bytes);
  return 0;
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
  if (check_bus() != 0u) return 1;
  printf("%d slaves as configured\n", ECAT_SLAVE_COUNT);
  if (start_up() != 0) return 1;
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
