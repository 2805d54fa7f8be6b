// The fields of the Variable being read, and what becomes of them at its
// end: an input or output variable of the list, a left-out one, or nothing.
#ifndef PIDEFGEN_READER_VARIABLE_CAPTURE_H
#define PIDEFGEN_READER_VARIABLE_CAPTURE_H

#include <cstdint>
#include <string>

#include "model/variable_list.h"
#include "reader/element_path.h"
#include "reader/read_options.h"

// Number texts are read from their first bytes only, as if longer ones were
// cut.
enum { number_length_limit = 11 };

struct variable_fields {
  std::string name;   // whole
  bool has_data_type;  // a DataType with a non-empty text was read
  std::string data_type;
  bool has_bit_size;  // a BitSize with a non-empty text was read
  int32_t bit_size;
  bool has_bit_offs;  // a BitOffs with digits was read
  int32_t bit_offs;
};

// A decimal text read as atoi reads it: leading white space, an optional
// sign, the digits up to the first non-digit. The value is 0 without
// digits, and saturated to the int32 range instead of undefined.
struct number_text {
  bool has_digits;
  int32_t value;
};

number_text read_number(const char *text);

// a - b, saturated to the int32 range.
int32_t subtract_saturated(int32_t a, int32_t b);

// Empties the fields, as at the start of every Variable.
void clear_fields(variable_fields *fields);

// Stores the text of a Name, DataType, BitSize or BitOffs element.
void capture_name(variable_fields *fields, const char *text, int32_t length);
void capture_data_type(variable_fields *fields, const char *text, int32_t length);
void capture_bit_size(variable_fields *fields, const char *text, int32_t length);
void capture_bit_offs(variable_fields *fields, const char *text, int32_t length);

// At the end of a Variable or ByteSize: the fields become an entry of the
// list when path is that of an input or output variable, and are emptied
// in any case. The options' BitOffs origin becomes offset 0; a variable
// without BitOffs, or below the origin, is counted as left out. Throws
// std::bad_alloc when the list finds no memory.
void commit_variable(variable_fields *fields, const element_path &path, const read_options &options,
                     variable_list *list);

#endif
