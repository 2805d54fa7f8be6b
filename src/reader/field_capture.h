// Moves the text that the tracker collected into the scratch record at the
// end tags of a Variable's fields, and commits the scratch record to the
// variable list at the end of each Variable and ByteSize.
#ifndef PIDEFGEN_READER_FIELD_CAPTURE_H
#define PIDEFGEN_READER_FIELD_CAPTURE_H

#include <cstdint>

#include "reader/parse_context.h"

enum class variable_field { name, data_type, bit_size, bit_offs, comment };

// The value of a decimal text as atoi reads it (leading white space, an
// optional sign, the digits up to the first non-digit; 0 without digits),
// saturated to the int32 range instead of undefined.
int32_t parse_number(const char *text);

// a - b, saturated to the int32 range.
int32_t subtract_saturated(int32_t a, int32_t b);

// Stores the text buffer into the given field of the scratch record, and
// converts BitSize and BitOffs to their numbers. Exits the process when a
// comment finds no memory.
void capture_field(parse_context *context, variable_field field);

// Stores the text buffer as the byte size of the scratch record.
void capture_byte_size(parse_context *context);

// Copies the scratch record into the list's tail, empties it and opens a
// new tail.
void commit_scratch_record(parse_context *context);

#endif
