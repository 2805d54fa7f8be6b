// Helpers shared by the unit tests.
#ifndef PIDEFGEN_TESTS_TEST_SUPPORT_H
#define PIDEFGEN_TESTS_TEST_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "driver/variable_record.h"

// What a test says of one committed record.
struct record_spec {
  std::string path;
  std::string name;
  std::string bit_size_text;
  int32_t bit_offs;
};

// Fills the list at head with records as a parse would commit them.
void build_list(variable_record *head, const std::vector<record_spec> &records);

// The committed records of the list at head, walked as the writer walks it.
std::vector<const variable_record *> walk_list(const variable_record *head);

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &contents);

// A fresh directory for one test's files.
std::string make_temp_dir();

#endif
