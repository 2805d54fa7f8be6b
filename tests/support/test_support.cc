/*
 * Parses document texts with read_config_text and checks that the result does not depend on how a
 * text is cut into pieces. The functions that parse every way take a parse of the whole text as
 * the reference, compare the other piece sizes with it through non-fatal expectations, and return
 * the reference's result even when a comparison failed. The operators on process_variable let
 * GoogleTest compare variables and print them in a failure. The file and folder helpers throw
 * std::runtime_error when they fail.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "support/whole_run_check.h"

// A length counts only when it is present: two variables without one are equal whatever their
// bit_length holds.
bool operator==(const process_variable &a, const process_variable &b) {
  return a.kind == b.kind && variable_name(a) == variable_name(b) && a.bit_offset == b.bit_offset &&
         a.has_bit_length == b.has_bit_length && (!a.has_bit_length || a.bit_length == b.bit_length);
}

// A missing length leaves its place empty: input("a", 16, -1) prints as input "a" {16,} and a
// length of 8 gives {16,8}.
std::ostream &operator<<(std::ostream &out, const process_variable &variable) {
  out << (variable.kind == direction::input ? "input" : "output") << " \"" << variable_name(variable)
      << "\" {" << variable.bit_offset << ",";
  if (variable.has_bit_length) out << variable.bit_length;
  return out << "}";
}

static process_variable make(direction kind, const std::string &name, int32_t offset, int32_t length) {
  // A length of -1 gives a false flag and a stored 0, while a length of 0 gives a true flag, so
  // absent and zero stay different.
  return make_variable(kind, name, offset, length >= 0, length >= 0 ? length : 0);
}

process_variable input(const std::string &name, int32_t offset, int32_t length) {
  return make(direction::input, name, offset, length);
}

process_variable output(const std::string &name, int32_t offset, int32_t length) {
  return make(direction::output, name, offset, length);
}

parse_outcome parse_document(const std::string &text, size_t piece_size, const read_options &options) {
  parse_outcome outcome;
  outcome.read = read_config_text(text.data(), text.size(), piece_size, options, &outcome.list);
  outcome.printed = path_notice_text(outcome.read);
  return outcome;
}

std::string path_notice_text(const read_result &read) {
  std::string text;
  // A notice with a count of 3 adds its message three times.
  for (const path_notice &notice : read.path_notices)
    for (uint32_t i = 0; i < notice.count; ++i) text += path_fault_message(notice.fault);
  return text;
}

// The names kept with a list, as plain strings to compare.
static std::vector<std::string> kept_names(const variable_list &list) {
  std::vector<std::string> names;
  // The mark keeps an absent data type apart from a present one, even an empty one: "name|UINT"
  // against "name-".
  for (const name_entry &entry : list.names)
    names.push_back(std::string(entry.name()) + (entry.has_data_type ? "|" : "-") + std::string(entry.data_type()));
  return names;
}

parse_outcome parse_every_way(const std::string &text, const read_options &options) {
  parse_outcome whole = parse_document(text, 0, options);
  for (size_t piece_size : {1, 2, 3, 7, 64, 512}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece_size));
    parse_outcome pieces = parse_document(text, piece_size, options);
    EXPECT_EQ(pieces.list.variables, whole.list.variables);
    EXPECT_EQ(kept_names(pieces.list), kept_names(whole.list));
    EXPECT_EQ(pieces.list.inputs_left_out, whole.list.inputs_left_out);
    EXPECT_EQ(pieces.list.outputs_left_out, whole.list.outputs_left_out);
    EXPECT_EQ(pieces.printed, whole.printed);
    EXPECT_EQ(pieces.read.status, whole.read.status);
    EXPECT_EQ(pieces.read.process_image_seen, whole.read.process_image_seen);
  }
  return whole;
}

slave_list parse_slaves_every_way(const std::string &text, const read_options &options) {
  const parse_outcome plain = parse_document(text, 0, options);
  slave_list whole;
  // 0 must stay first: its round fills whole, which the later rounds compare their slaves with.
  for (size_t piece_size : {0, 1, 2, 3, 7, 64, 512}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece_size));
    variable_list list;
    slave_list slaves;
    read_result read = read_config_text(text.data(), text.size(), piece_size, options, &list, &slaves);
    EXPECT_EQ(list.variables, plain.list.variables);
    EXPECT_EQ(kept_names(list), kept_names(plain.list));
    EXPECT_EQ(path_notice_text(read), plain.printed);
    EXPECT_EQ(read.status, plain.read.status);
    if (piece_size == 0) {
      whole = std::move(slaves);
      continue;
    }
    EXPECT_EQ(describe_slaves(slaves), describe_slaves(whole));
  }
  return whole;
}

std::string process_image_document(const std::string &body) {
  return "<EtherCATConfig><Config><ProcessImage>" + body + "</ProcessImage></Config></EtherCATConfig>";
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

void write_file(const std::string &path, const std::string &contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  // Flushing before the test brings out write errors that the destructor would drop; a failed open
  // shows here too, since the stream stays failed.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::string make_temp_dir() {
  const char *base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/pidefgen_test.XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the characters
  // copied from the string lack the ending null byte.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return buffer.data();
}
