// What the configuration reader hands the header writer: the process
// image's variables in document order, and how many were left out.
#ifndef PIDEFGEN_MODEL_VARIABLE_LIST_H
#define PIDEFGEN_MODEL_VARIABLE_LIST_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/list_memory.h"

enum class direction : uint8_t { input, output };

// Names are kept to their first name_capacity bytes.
enum { name_capacity = 63 };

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

std::string_view variable_name(const process_variable &variable);

// Makes a variable; a name longer than name_capacity bytes is cut.
process_variable make_variable(direction kind, std::string_view name, int32_t bit_offset,
                               bool has_bit_length, int32_t bit_length);

using variable_vector = std::vector<process_variable, list_allocator<process_variable>>;

// What the names section of the header needs besides, read only when asked
// for: kept apart, so that a list without it stays one compact block.
struct variable_details {
  std::string name;       // the whole Name text as read, up to 1023 bytes
  bool has_data_type;     // false without a DataType text
  std::string data_type;  // the DataType text as read, up to 1023 bytes
};

struct variable_list {
  variable_vector variables;  // in document order
  // Empty, or one entry for each variable, in the same order.
  std::vector<variable_details> details;
  // Variables of the process image that cannot be listed because their
  // BitOffs is missing or lies before the process image.
  int inputs_left_out = 0;
  int outputs_left_out = 0;
};

#endif
