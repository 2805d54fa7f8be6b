// The Slave elements directly under /EtherCATConfig/Config, for --slaves:
// each slave's Name and identity numbers from its Info, and the Recv and
// Send ranges of its ProcessData. Followed beside the variables, on every
// start tag, end tag and text of the document.
#ifndef PIDEFGEN_READER_SLAVE_CAPTURE_H
#define PIDEFGEN_READER_SLAVE_CAPTURE_H

#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/slave_list.h"
#include "reader/read_options.h"
#include "reader/startup_capture.h"
#include "reader/variable_capture.h"

// What the text of an Info number says: its value as an unsigned number of
// the field's width, a negative decimal as its two's complement.
struct info_number {
  number_reading reading;  // absent, number, not_whole, out_of_range or too_long
  uint32_t value;          // 0 unless reading is number
};

// Reads an Info number of 16 or 32 bits: blanks at both ends around a
// decimal with an optional '+', a negative decimal down to -2^(bits-1), or
// a hexadecimal after "#x" or "0x" (either case, digits in either case).
// cut says that the text was cut before its end, which makes it no number.
info_number read_info_number(const char *text, size_t length, bool cut, int bits);

// The element of a slave whose text is being kept.
enum class slave_element : uint8_t {
  none, name, phys_addr, auto_inc_addr, vendor_id, product_code, revision_no, serial_no, bit_start, bit_length,
};

// The child of a Slave that is open.
enum class slave_part : uint8_t { none, info, process_data, other };

struct slave_reading {
  slave_list *slaves;  // where the slaves go
  int32_t depth;       // open elements of the document
  bool in_root;        // the root EtherCATConfig is open
  bool in_config;      // /EtherCATConfig/Config is open
  int32_t slave_depth; // open elements from the Slave on; 0 outside one
  slave_part part;
  bool in_range;       // a Send or Recv of the ProcessData is open
  direction range_kind;
  // Where the problems of the open slave, and of its open range, start in
  // the list's problems: a range value given again replaces what was said
  // of it.
  size_t slave_problems_from, range_problems_from;
  // The problem of each Info number of the open slave, by its value given
  // last: they join the list, in document order, when the slave ends, so
  // that a field given again never searches the list.
  std::optional<slave_problem> info_problems[info_number_count];
  slave_problem *placed;  // the problem the last event added, whose place the caller sets
  whole_number bit_start, bit_length;  // of the open range
  slave_element open;  // the element whose text is kept, or none
  // The text since the last tag, cut as a variable's texts are.
  char text[1024];
  int32_t text_length;
  bool text_cut;
  bool with_startup;  // --startup: what a master applies to each slave is read too
  startup_reading startup;
};

void begin_slaves(slave_reading *reading, slave_list *slaves, bool with_startup = false);

// What an event added that has a place in the document, which the caller
// then sets: on reading.placed for a slave problem, on the last start-up
// problem for the other.
enum class slave_event : uint8_t { none, slave_problem, startup_problem };

// The events of the document. Both throw std::bad_alloc when no memory is
// left.
slave_event slave_start(slave_reading *reading, const char *name, const char **attributes = nullptr);
slave_event slave_end(slave_reading *reading, const read_options &options);
void slave_text(slave_reading *reading, const char *characters, int length);
// The end of the reading, where it stopped: the problems of a slave left
// open join the list.
void end_slaves(slave_reading *reading);
// Whether the text of the open element is read: the handler passes the
// blanks between elements over without a call.
inline bool slave_wants_text(const slave_reading &reading) {
  return reading.open != slave_element::none ||
         (reading.with_startup && (startup_keeps_text(reading.startup) || startup_takes_data(reading.startup)));
}

#endif
