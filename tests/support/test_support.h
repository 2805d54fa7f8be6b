// Helpers shared by the unit tests.
#ifndef PIDEFGEN_TESTS_SUPPORT_TEST_SUPPORT_H
#define PIDEFGEN_TESTS_SUPPORT_TEST_SUPPORT_H

#include <cstddef>
#include <ostream>
#include <string>

#include "model/variable_list.h"
#include "reader/config_reader.h"

bool operator==(const process_variable &a, const process_variable &b);
std::ostream &operator<<(std::ostream &out, const process_variable &variable);

// Shorthands for expected variables; the length is absent when negative.
process_variable input(const std::string &name, int32_t offset, int32_t length);
process_variable output(const std::string &name, int32_t offset, int32_t length);

// What a parse of a document text left behind.
struct parse_outcome {
  variable_list list;
  std::string printed;  // the path messages that the driver prints for the parse
  read_result read;
};

// The path messages of a read, as the program prints them.
std::string path_notice_text(const read_result &read);

// Parses text with the tool's reader, handing it to Expat in pieces of
// piece_size bytes (0: whole).
parse_outcome parse_document(const std::string &text, size_t piece_size = 0, const read_options &options = {});

// Parses text whole, one byte at a time and in a few sizes between, expects
// the same result from each, and returns it: text may reach the handlers
// split anywhere.
parse_outcome parse_every_way(const std::string &text, const read_options &options = {});

// Parses text with the slaves as parse_every_way does, and expects the
// variables and path messages of a parse without them: reading the slaves
// changes nothing else. Returns the slaves of the whole parse.
slave_list parse_slaves_every_way(const std::string &text, const read_options &options = {});

// A document with the given contents of ProcessImage.
std::string process_image_document(const std::string &body);

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &contents);

// A fresh directory for one test's files.
std::string make_temp_dir();

#endif
