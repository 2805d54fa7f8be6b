// Reads an EtherCAT configuration file through Expat into a variable list.
#ifndef PIDEFGEN_READER_CONFIG_READER_H
#define PIDEFGEN_READER_CONFIG_READER_H

#include <cstddef>
#include <string>
#include <vector>

#include "model/slave_list.h"
#include "model/variable_list.h"
#include "reader/parse_context.h"
#include "reader/read_options.h"

// The parser gets the file in chunks of this size, read straight into one
// reused buffer: smaller chunks cost measurably more of the parser's time
// on large documents (see bench/README.md).
enum { read_chunk_size = 1 << 16 };

enum class read_status {
  complete,       // read and parsed to its end
  open_failed,    // error_number says why
  read_failed,    // a read error before the end of the file; error_number says why
  parse_failed,   // parse_message and parse_line say what and where
  out_of_memory,  // the parser or the list found no memory; the list is incomplete
};

struct read_result {
  read_status status = read_status::complete;
  int error_number = 0;
  const char *parse_message = nullptr;  // Expat's static text
  unsigned long parse_line = 0;
  unsigned long parse_column = 0;  // counted from 1
  bool process_image_seen = false;
  std::string root_name;  // the first element's name, cut; empty before one was read
  // Elements nested deeper than the element path can follow, in document
  // order: variables inside them are not listed. The first
  // path_notice_limit of them, and how many there were in all.
  std::vector<path_notice> path_notices;
  uint64_t path_notice_count = 0;
};

// Reads the file at path chunk by chunk and adds its variables to list,
// and its slaves to slaves when that is not null. After a failure the
// lists hold what was read before it.
read_result read_config_file(const char *path, const read_options &options, variable_list *list,
                             slave_list *slaves = nullptr);

// The same parse of a document in memory, handed to the parser in pieces of
// piece_size bytes (0: whole), so that tests and fuzzers can split text
// anywhere.
read_result read_config_text(const char *text, size_t size, size_t piece_size, const read_options &options,
                             variable_list *list, slave_list *slaves = nullptr);

#endif
