// The fields of the Variable being read, and what becomes of them at its
// end: an input or output variable of the list, a left-out one, or nothing.
#ifndef PIDEFGEN_READER_VARIABLE_CAPTURE_H
#define PIDEFGEN_READER_VARIABLE_CAPTURE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "model/variable_list.h"
#include "reader/read_options.h"

// What the whole text of a BitSize or BitOffs element says.
enum class number_reading : uint8_t {
  absent,        // no element, an empty text, or blanks only
  number,        // value holds it
  not_whole,     // anything but blanks, an optional sign, decimal digits, blanks
  out_of_range,  // digits beyond the int32 range
  too_long,      // the text was cut at the element text's limit
};

struct whole_number {
  number_reading reading;
  int32_t value;  // 0 unless reading is number
};

// Moves begin and end of text past the blanks (space, tab, CR, LF) at
// either end of the part between them.
void trim_blanks(const char *text, size_t *begin, size_t *end);

// The fault of a reading that is no number; none for a number or an absent
// text.
std::optional<number_fault> reading_fault(number_reading reading);

// Reads a number from the whole text: blanks (space, tab, CR, LF) at both
// ends, an optional '+' or '-', and one or more decimal digits. cut says
// that the text was cut before its end, which makes it no number.
whole_number read_whole_number(const char *text, size_t length, bool cut);

// Appends characters to an element's text of held bytes in text, which
// has text_buffer_size bytes, and returns the new length. The text keeps
// at most text_buffer_size - 1 bytes and ends in a NUL: what does not fit
// is cut where a UTF-8 character starts, *cut is set, and nothing joins
// the text after a cut, which would leave a gap.
// Inline: it runs for every text of the process image.
enum { text_buffer_size = 1024 };
inline int32_t append_element_text(char *text, int32_t held, bool *cut, const char *characters, int length) {
  if (*cut) return held;
  if (length >= text_buffer_size - held) {
    *cut = true;
    // Cut where a character starts, so that no kept text, a name for
    // one, ends in half a character. Expat hands over whole characters.
    length = static_cast<int>(utf8_cut_length(std::string_view(characters, static_cast<size_t>(length)),
                                              static_cast<size_t>(text_buffer_size - 1 - held)));
  }
  if (length <= 0) return held;
  std::memcpy(text + held, characters, static_cast<size_t>(length));
  text[held + length] = '\0';
  return held + length;
}

// Where an element starts in the document, from 1; 0 when unknown.
struct text_position {
  unsigned long line;
  unsigned long column;
};

// A BitSize or BitOffs as captured; the text is kept only when it is no
// number, for the report.
struct captured_number {
  whole_number number;
  std::string text;
  text_position where;  // of the element's end, for a number that is reported
};

struct variable_fields {
  std::string name;    // whole
  bool has_data_type;  // a DataType with a non-empty text was read
  std::string data_type;
  captured_number bit_size;
  captured_number bit_offs;
};

// Whether a captured BitSize or BitOffs is reported as no number: any text
// but an absent or blank one that is no number, and a BitSize below 1.
bool is_reported(const captured_number &number, number_field field);

// a - b, saturated to the int32 range.
int32_t subtract_saturated(int32_t a, int32_t b);

// Empties the fields, as at the start of every Variable.
void clear_fields(variable_fields *fields);

// Stores the text of a Name, DataType, BitSize or BitOffs element. For the
// numbers, cut says that the element's text was longer than what was kept;
// the caller sets where for a number that is reported.
void capture_name(variable_fields *fields, const char *text, int32_t length);
void capture_data_type(variable_fields *fields, const char *text, int32_t length);
void capture_bit_size(variable_fields *fields, const char *text, int32_t length, bool cut);
void capture_bit_offs(variable_fields *fields, const char *text, int32_t length, bool cut);

// At the end of a Variable or ByteSize: the fields become an entry of the
// list when kind names a direction, and are emptied in any case. The
// options' BitOffs origin becomes offset 0; a variable without a BitOffs
// number, or below the origin, is counted as left out, and a BitSize or
// BitOffs text that is no number is added to the list's problems. Throws
// std::bad_alloc when the list finds no memory.
void commit_variable(variable_fields *fields, std::optional<direction> kind, const read_options &options,
                     variable_list *list);

#endif
