// Follows the configuration document event by event: how far the reader has
// come on the road EtherCATConfig -> Config -> ProcessImage, which
// recognised elements are open, their slash-separated path, and the text of
// the element being read.
#ifndef PIDEFGEN_READER_PARSE_CONTEXT_H
#define PIDEFGEN_READER_PARSE_CONTEXT_H

#include <cstdint>

#include "driver/variable_record.h"

enum { text_buffer_size = 1024 };

// The state shared by the three parse-event handlers; the parser hands a
// pointer to it to each of them.
struct parse_context {
  variable_record *scratch_record;  // its element_path is the live path
  int32_t nesting_level;            // 0 outside EtherCATConfig ... 3 inside ProcessImage
  int32_t in_inputs_outputs;
  int32_t in_variable;
  int32_t in_byte_size;
  int32_t in_name;
  int32_t in_data_type;
  int32_t in_bit_size;
  int32_t in_bit_offs;
  int32_t in_comment;
  variable_record *list_tail;  // the empty record the next commit fills
  int32_t record_count;
  int32_t path_depth;  // pushes less pops; may go negative in broken documents
  char text_buffer[text_buffer_size];
  int32_t text_length;         // strlen(text_buffer), kept to save the count per piece
  int32_t process_image_seen;  // nesting_level has reached 3 at least once
};

// Prepares a parse that fills the list starting at head, with scratch as
// the working record: the list is empty and valid from here on.
void begin_parse(parse_context *context, variable_record *head, variable_record *scratch);

// Changes the 64-byte path field: keeps `keep` components and appends name,
// or, without a name, cuts the path after `keep` components. Returns 0, or
// -1 after printing "path too long!!!" or "path too short..." on standard
// output. Never reads or writes outside the field.
int path_update(int keep, char *path, const char *name);

// Expat handlers; user_data is the parse_context.
void handle_start_element(void *user_data, const char *name, const char **attributes);
void handle_end_element(void *user_data, const char *name);
void handle_character_data(void *user_data, const char *characters, int length);

#endif
