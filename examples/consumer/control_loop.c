/* One cycle of a control loop written with the access functions that
 * pidefgen_generate(... ACCESS) gives: read the status word and the
 * position from the input image, write the control word and the target to
 * the output image. Names, not numbers: a renamed or removed variable stops
 * the build. The values come out right on any processor, whatever its
 * byte order, and for variables at any bit. */
#include <stdio.h>
#include <string.h>

typedef struct {
  int bit_offset;
  int bit_length;
} ECAT_OFF_LEN;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "network_access.h"
#pragma GCC diagnostic pop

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
