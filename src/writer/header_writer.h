// Writes the C/C++ header that lists every input and output variable of the
// process image with its name, bit offset and bit length.
#ifndef PIDEFGEN_WRITER_HEADER_WRITER_H
#define PIDEFGEN_WRITER_HEADER_WRITER_H

#include <cstdio>

#include "driver/variable_record.h"

extern const char input_variable_path[];
extern const char output_variable_path[];

struct write_report {
  int error_number;      // the system's reason when the header was not written
  int inputs_left_out;   // input variables skipped for a negative bit_offs
  int outputs_left_out;  // the same for outputs
};

// Longest literal of a 63-byte name: quotes, each byte as a four-byte
// escape, and the NUL.
enum { name_literal_size = 2 + 4 * (name_size - 1) + 1 };

// Writes the name field as a C and C++ string literal, quotes included,
// that denotes exactly its bytes.
void format_name_literal(const char *name, char literal[name_literal_size]);

// True when the path field holds exactly text (the field's text ends at the
// first NUL or at the end of the field).
bool element_path_is(const char *element_path, const char *text);

// Writes the header for the list that starts at head to an open stream.
// Returns 0, or -1 when a write failed (errno says why).
int write_header(FILE *file, const variable_record *head, write_report *report);

// Creates or truncates the header file and writes the header for the list
// that starts at head. Returns 0, or -1 when the file could not be opened
// or a write or the close failed (report->error_number says why).
int write_header_file(const char *path, const variable_record *head, write_report *report);

#endif
