/* Prints what the startup section of tests/data/startup.xml gives (every
 * sync manager, PDO, entry, variable's object, CoE command and clock row),
 * and what ecat_slave_startup() hands a download function that records
 * each call and fails on a chosen one, for comparison with
 * tests/data/startup_check.txt, which is written by hand from the fixture.
 * Built as C and as C++, on little- and big-endian hosts. */
#include "startup.h"

#include <stdio.h>
#include <string.h>

/* The row macros of startup.h take a macro as their argument and call it once per row.
   PRINT_SYNC_MANAGER and the four after it bring their own semicolon, because main() puts none
   after a list. Their parameters must stay in the order of the row's columns. */
#define PRINT_SYNC_MANAGER(k, sm, type, start_address, default_size, control_byte, enable)                     \
  printf("sm %d %u type %u start %04x size %u control %02x enable %u\n", k, sm, type, start_address, default_size, \
         control_byte, enable);
#define PRINT_PDO(k, direction, sm, index, name, entries) \
  printf("pdo %d %s sm %u %04x \"%s\" %u entries\n", k, (direction) == ECAT_SLAVE_IN ? "in" : "out", sm, index, name, entries);
#define PRINT_ENTRY(k, pdo_index, index, subindex, bit_length, name, data_type) \
  printf("entry %d of %04x: %04x:%u %u bits \"%s\" \"%s\"\n", k, pdo_index, index, subindex, bit_length, name, data_type);
/* sizeof takes the length from the literal itself, less its closing NUL, so zero bytes inside the
   data count too, where strlen() would stop at the first. It works only while data is a string
   literal and not a pointer. */
#define PRINT_COMMAND(k, transitions, ccs, index, subindex, complete_access, timeout_ms, size, data) \
  print_command(k, transitions, ccs, index, subindex, complete_access, timeout_ms, size, data, sizeof data - 1);
#define PRINT_CLOCK(k, assign_activate, cycle_time0, cycle_time1, shift_time, reference_clock) \
  printf("clock %d %04x %u %u %d %u\n", k, assign_activate, cycle_time0, cycle_time1, shift_time, reference_clock);

/* The bytes of data: each of up to 8, and of more their number and sum. */
static void print_bytes(const unsigned char *data, size_t size) {
  size_t n;
  unsigned long sum = 0;
  /* Five bytes print as " 02 01 1a 00 1a"; nine bytes of 01 print as " 9 bytes summing to 9",
     which keeps the expected text short enough to write by hand. */
  if (size > 8) {
    for (n = 0; n < size; ++n) sum += data[n];
    printf(" %lu bytes summing to %lu", (unsigned long)size, sum);
    return;
  }
  for (n = 0; n < size; ++n) printf(" %02x", data[n]);
}

static void print_command(int k, unsigned transitions, unsigned ccs, unsigned index, unsigned subindex,
                          unsigned complete_access, unsigned timeout_ms, unsigned size, const char *data,
                          size_t literal_size) {
  printf("command %d transitions %u ccs %u %04x:%u complete %u timeout %u size %u (literal %lu):", k, transitions, ccs,
         index, subindex, complete_access, timeout_ms, size, (unsigned long)literal_size);
  /* Plain char may be signed, and a byte such as 0x80 would then print as ffffff80 and spoil the
     sum, hence the cast. */
  print_bytes((const unsigned char *)data, size);
  printf("\n");
}

static void print_entry(const char *what, const unsigned entry[2]) { printf("%s on %04x:%u\n", what, entry[0], entry[1]); }

/* A master's download, recording each call, failing on call fail_at. */
struct downloads {
  int calls;
  /* Calls count from 1, so 0 here means that no call fails. */
  int fail_at;
};
static int download(void *context, long k, uint16_t index, uint8_t subindex, int complete_access, const void *data,
                    size_t size, uint32_t timeout_ms) {
  struct downloads *downloads = (struct downloads *)context;
  ++downloads->calls;
  printf("  download %d: slave %ld %04x:%u complete %d timeout %lu:", downloads->calls, k, (unsigned)index,
         (unsigned)subindex, complete_access, (unsigned long)timeout_ms);
  print_bytes((const unsigned char *)data, size);
  printf("\n");
  /* A nonzero result stands for a failed download; the "returns" line of start_up() then shows
     what ecat_slave_startup() made of the 5, and after how many calls. */
  return downloads->calls == downloads->fail_at ? 5 : 0;
}

static void start_up(long k, const char *transition_name, unsigned transition, int fail_at) {
  struct downloads downloads;
  int result;
  /* Counting starts afresh for each run, so fail_at refers to calls of this run alone. */
  downloads.calls = 0;
  downloads.fail_at = fail_at;
  printf("slave %ld, %s, failing at %d:\n", k, transition_name, fail_at);
  result = ecat_slave_startup(k, transition, download, &downloads);
  printf("  returns %d after %d calls\n", result, downloads.calls);
}

int main(void) {
  /* The _ENTRY macros must expand to brace initialisers of constants, {index, subindex}, or these
     static arrays would not compile as C. */
  static const unsigned in0[2] = ECAT_IN0_ENTRY, in1[2] = ECAT_IN1_ENTRY, in2[2] = ECAT_IN2_ENTRY,
                        in3[2] = ECAT_IN3_ENTRY, out0[2] = ECAT_OUT0_ENTRY, out1[2] = ECAT_OUT1_ENTRY,
                        by_name[2] = ECAT_IN_Drive_Status_word_ENTRY;
  printf("transitions: IP %u PS %u SO %u SS %u\n", ECAT_TRANSITION_IP, ECAT_TRANSITION_PS, ECAT_TRANSITION_SO,
         ECAT_TRANSITION_SS);
  ECAT_SYNC_MANAGERS(PRINT_SYNC_MANAGER)
  ECAT_PDOS(PRINT_PDO)
  ECAT_PDO_ENTRIES(PRINT_ENTRY)
  print_entry("input 0", in0);
  print_entry("input 1", in1);
  print_entry("input 2", in2);
  print_entry("input 3", in3);
  print_entry("output 0", out0);
  print_entry("output 1", out1);
  print_entry("Drive.Status word", by_name);
  ECAT_COE_INIT_COMMANDS(PRINT_COMMAND)
  ECAT_DISTRIBUTED_CLOCKS(PRINT_CLOCK)
  start_up(1, "PS", ECAT_TRANSITION_PS, 0);
  start_up(1, "SO", ECAT_TRANSITION_SO, 0);
  start_up(1, "IP", ECAT_TRANSITION_IP, 0);
  /* The same start-up as the first run, now failing at its third call and then at its first, to
     show where the calls end. */
  start_up(1, "PS", ECAT_TRANSITION_PS, 3);
  start_up(1, "PS", ECAT_TRANSITION_PS, 1);
  start_up(0, "PS", ECAT_TRANSITION_PS, 0);
  /* The two indexes just outside the valid range: with the fixture's four slaves, 0 to 3, these
     are -1 and 4. */
  start_up(-1, "PS", ECAT_TRANSITION_PS, 0);
  start_up(ECAT_SLAVE_COUNT, "PS", ECAT_TRANSITION_PS, 0);
  return 0;
}
