// Helpers shared by the unit tests.
#ifndef PIDEFGEN_TESTS_TEST_SUPPORT_H
#define PIDEFGEN_TESTS_TEST_SUPPORT_H

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "driver/variable_record.h"
#include "reader/parse_context.h"

// What a test says of one committed record.
struct record_fields {
  std::string path;
  std::string name;
  std::string bit_size_text;
  int32_t bit_offs;
};

// Fills the list at head with records as a parse would commit them.
void build_list(variable_record *head, const std::vector<record_fields> &records);

// The committed records of the list at head, walked as the writer walks it.
std::vector<const variable_record *> walk_list(const variable_record *head);

// A committed record, copied out of the list for comparison.
struct committed_record {
  std::string path;
  std::string name;
  std::string data_type;
  std::string bit_size_text;
  std::string bit_offs_text;
  std::string byte_size_text;
  std::string comment;  // "(null)" for a null comment
  int32_t bit_size;
  int32_t bit_offs;
  int32_t byte_size;
  bool operator==(const committed_record &other) const;
};

std::ostream &operator<<(std::ostream &out, const committed_record &record);

committed_record copy_out(const variable_record &record);

// What a parse of a document text left behind.
struct parse_result {
  std::vector<committed_record> records;
  std::string printed;  // standard output during the parse
  bool well_formed;
  std::string error;    // Expat's message after a parse error
};

// Parses text with the tool's handlers, handing it to Expat in pieces of
// chunk_size bytes (0: whole).
parse_result parse_document(const std::string &text, size_t chunk_size = 0);

// Parses text whole, one byte at a time and in a few sizes between, expects
// the same result from each, and returns it: text may reach the handlers
// split anywhere.
parse_result parse_every_way(const std::string &text);

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &contents);

// A fresh directory for one test's files.
std::string make_temp_dir();

#endif
