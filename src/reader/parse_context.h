// Follows the configuration document event by event: how far the reader has
// come on the road EtherCATConfig -> Config -> ProcessImage, which
// recognised elements are open, and the text of the element being read.
// At the end of each Variable the fields read become part of the list.
#ifndef PIDEFGEN_READER_PARSE_CONTEXT_H
#define PIDEFGEN_READER_PARSE_CONTEXT_H

#include <expat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/variable_list.h"
#include "reader/element_path.h"
#include "reader/read_options.h"
#include "reader/slave_capture.h"
#include "reader/variable_capture.h"

// How far the reader has come on the road to the process image.
enum class stage : uint8_t {
  outside,          // before or after EtherCATConfig
  ethercat_config,  // inside EtherCATConfig
  config,           // inside EtherCATConfig/Config
  process_image,    // inside EtherCATConfig/Config/ProcessImage
};

// A run of equal path messages in a row, in document order.
struct path_notice {
  path_fault fault;
  uint32_t count;
};

// The path messages kept for a listing of the warnings: the first ones,
// however many a hostile document causes; the rest are counted.
enum { path_notice_limit = 1000 };

// The first element of the document, cut to this many bytes: enough to say
// what kind of file it is.
enum { root_name_limit = 128 };

// The state shared by the three parse-event handlers; the parser hands a
// pointer to it to each of them.
struct parse_context {
  XML_Parser parser;      // stopped when memory runs out; may be null in tests
  read_options options;
  variable_list *list;    // where the variables go
  stage where;
  bool in_inputs_outputs;
  bool in_variable;
  bool in_byte_size;
  // A Name, DataType, BitSize or BitOffs start tag was seen inside a
  // Variable, and its text has not been captured yet.
  bool in_name;
  bool in_data_type;
  bool in_bit_size;
  bool in_bit_offs;
  bool process_image_seen;  // the stage has reached process_image at least once
  bool out_of_memory;       // the list could not grow; the parse was stopped
  std::string root_name;    // the first element's name, cut; empty until it is read
  std::vector<path_notice> path_notices;  // the first path_notice_limit
  uint64_t path_notice_count;             // all of them
  element_path path;
  variable_fields fields;   // of the Variable being read
  // The character data since the last start tag, or since the last end tag
  // inside the process image, cut at text_buffer_size - 1 bytes or fewer,
  // where a UTF-8 character starts; text_cut says that bytes were dropped.
  char text[text_buffer_size];
  int32_t text_length;
  bool text_cut;
  // The slaves, followed only when a slave list is given: the handlers
  // below that end in _with_slaves do both.
  slave_reading slaves;
};

// Prepares a parse that adds to list, and to slaves when it is not null;
// parser may be null.
void begin_parse(parse_context *context, XML_Parser parser, const read_options &options,
                 variable_list *list, slave_list *slaves = nullptr);

// Where the parser is in the document, line and column from 1; 0 and 0
// without a parser.
text_position current_position(const parse_context &context);

// Expat handlers; user_data is the parse_context.
void handle_start_element(void *user_data, const char *name, const char **attributes);
void handle_end_element(void *user_data, const char *name);
void handle_character_data(void *user_data, const char *characters, int length);

// The same handlers that also read the slaves. A run without slaves keeps
// the ones above, which pass over a slave's elements at their first byte.
void handle_start_element_with_slaves(void *user_data, const char *name, const char **attributes);
void handle_end_element_with_slaves(void *user_data, const char *name);
void handle_character_data_with_slaves(void *user_data, const char *characters, int length);

#endif
