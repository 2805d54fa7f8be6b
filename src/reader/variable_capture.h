// The fields of the Variable being read, and what becomes of them at its
// end: an input or output variable of the list, a left-out one, or nothing.
#ifndef PIDEFGEN_READER_VARIABLE_CAPTURE_H
#define PIDEFGEN_READER_VARIABLE_CAPTURE_H

#include <cstdint>
#include <string>

#include "model/variable_list.h"
#include "reader/element_path.h"

// Number texts are read from their first bytes only, as if longer ones were
// cut. Names are cut at name_capacity bytes.
enum { number_length_limit = 11 };

// BitOffs counts from 26 bytes before the start of the process image.
constexpr int32_t bit_offs_origin = 208;

struct variable_fields {
  std::string name;
  bool has_bit_size;  // a BitSize with a non-empty text was read
  int32_t bit_size;
  int32_t bit_offs;   // the BitOffs number as read; 0 without one
};

// The value of a decimal text as atoi reads it (leading white space, an
// optional sign, the digits up to the first non-digit; 0 without digits),
// saturated to the int32 range instead of undefined.
int32_t parse_number(const char *text);

// a - b, saturated to the int32 range.
int32_t subtract_saturated(int32_t a, int32_t b);

// Empties the fields, as at the start of every Variable.
void clear_fields(variable_fields *fields);

// Stores the text of a Name, BitSize or BitOffs element.
void capture_name(variable_fields *fields, const char *text, int32_t length);
void capture_bit_size(variable_fields *fields, const char *text, int32_t length);
void capture_bit_offs(variable_fields *fields, const char *text, int32_t length);

// At the end of a Variable or ByteSize: the fields become an entry of the
// list when path is that of an input or output variable, and are emptied
// in any case. Throws std::bad_alloc when the list finds no memory.
void commit_variable(variable_fields *fields, const element_path &path, variable_list *list);

#endif
