// What the configuration reader hands the header writer: the process
// image's variables in document order, and how many were left out.
#ifndef PIDEFGEN_MODEL_VARIABLE_LIST_H
#define PIDEFGEN_MODEL_VARIABLE_LIST_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/list_allocator.h"
#include "model/text_store.h"

enum class direction : uint8_t { input, output };

// Names are kept to their first name_capacity bytes, cut between two UTF-8
// characters.
constexpr size_t name_capacity = 63;

// One variable that the header lists. The name is held in the record, not
// on the heap: a list of 100,000 variables is then one block of memory.
struct process_variable {
  direction kind;
  bool has_bit_length;  // false when the variable has no BitSize text
  uint8_t name_length;
  char name[name_capacity];  // the Name text as read, cut; not NUL-ended
  int32_t bit_offset;        // from the start of the process image, never negative
  int32_t bit_length;
};
// The size that the memory figures in the README and bench/README.md use.
static_assert(sizeof(process_variable) == 76, "a process_variable is 76 bytes");

std::string_view variable_name(const process_variable &variable);

// The length of the first limit bytes of text or less, cut where a UTF-8
// character starts, so that no character is split.
size_t utf8_cut_length(std::string_view text, size_t limit);

// The same for a name and name_capacity.
inline size_t cut_name_length(std::string_view name) { return utf8_cut_length(name, name_capacity); }

// Makes a variable; a name longer than name_capacity bytes is cut as above.
process_variable make_variable(direction kind, std::string_view name, int32_t bit_offset,
                               bool has_bit_length, int32_t bit_length);

using variable_vector = std::vector<process_variable, list_allocator<process_variable>>;

// What the names section of the header needs besides, read only when asked
// for: kept apart, so that a list without it stays one compact block. The
// two texts lie one after the other in the list's text store.
struct name_entry {
  const char *texts;
  uint32_t name_length;
  uint32_t data_type_length;
  bool has_data_type;  // false without a DataType text

  // The whole Name text as read, up to 1023 bytes.
  std::string_view name() const { return {texts, name_length}; }
  // The DataType text as read, up to 1023 bytes.
  std::string_view data_type() const { return {texts + name_length, data_type_length}; }
};

// A BitSize or BitOffs text of a listed direction that is no number: the
// reader reports it, and the variable is left out (BitOffs) or gets no
// length (BitSize).
enum class number_field : uint8_t { bit_size, bit_offs };
enum class number_fault : uint8_t {
  not_whole,     // not blanks, an optional sign and decimal digits, blanks
  out_of_range,  // outside the int32 range
  too_long,      // longer than the 1023 bytes that an element's text keeps
  below_one,     // a BitSize below 1
};

struct number_problem {
  direction kind;
  number_field field;
  number_fault fault;
  std::string name;      // the variable's whole Name text
  std::string text;      // the element's text as kept, at most 1023 bytes
  unsigned long line;    // of the element's end tag, from 1; 0 when unknown
  unsigned long column;  // from 1
};

struct variable_list {
  variable_vector variables;  // in document order
  // Empty, or one entry for each variable, in the same order.
  std::vector<name_entry> names;
  text_store texts;  // what the names' views show
  // Variables of the process image that cannot be listed because their
  // BitOffs is missing or lies before the process image.
  int inputs_left_out = 0;
  int outputs_left_out = 0;
  // In document order.
  std::vector<number_problem> number_problems;
};

// The smallest byte count that holds every variable of a direction that has
// a length: the size of that process image as the header sees it.
int64_t image_bytes(const variable_list &list, direction kind);

// Adds a variable's entry to list.names, its texts kept in list.texts.
// Throws std::bad_alloc when no memory is left.
void add_name_entry(variable_list *list, std::string_view name, bool has_data_type, std::string_view data_type);

#endif
