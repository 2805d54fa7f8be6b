// Reads an EtherCAT configuration file through Expat and fills the variable
// list with its process-image entries.
#ifndef PIDEFGEN_READER_CONFIG_READER_H
#define PIDEFGEN_READER_CONFIG_READER_H

#include <expat.h>

#include "driver/variable_record.h"
#include "reader/parse_context.h"

// The parser gets the file in chunks of this size, read straight into one
// reused buffer: smaller chunks cost measurably more of the parser's time
// on large documents (see bench/README.md).
enum { read_chunk_size = 1 << 16 };

enum class read_status {
  complete,      // read and parsed to its end
  open_failed,   // error_number says why
  read_failed,   // a read error before the end of the file; error_number says why
  parse_failed,  // parse_message and parse_line say what and where
};

struct read_report {
  read_status status;
  int error_number;
  const char *parse_message;  // Expat's static text
  unsigned long parse_line;
  bool process_image_seen;
};

// Creates a parser that calls the three handlers with context as user data.
// Exits as out of memory when none can be created.
XML_Parser create_config_parser(parse_context *context);

// Reads the file at path chunk by chunk into the list that starts at
// head. Returns the number of committed records when the file was parsed to
// its end, 1 after a parse error, and a negated error number when the file
// could not be opened or read; report says which and why.
int read_config_file(const char *path, variable_record *head, read_report *report);

#endif
