/*
 * Turns linked lists of variable_record into plain values that tests can compare, and builds such
 * lists from a few fields. A list ends in a record whose next is null and which is not itself
 * committed; building and walking both depend on that shape. parse_document parses into a list of
 * its own, copies every committed record out and then releases the list, so its result holds no
 * pointers into it. parse_every_way compares such results between chunk sizes.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include "fuzz/whole_run_check.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

void build_list(variable_record *head, const std::vector<record_fields> &records) {
  clear_record(head);
  variable_record *tail = head;
  int32_t count = 0;
  for (const record_fields &fields : records) {
    // The loop relies on append_record to move tail on to a new record; otherwise each round would
    // overwrite the one before.
    clear_record(tail);
    copy_bounded(tail->element_path, element_path_size, fields.path.c_str());
    copy_bounded(tail->name, name_size, fields.name.c_str());
    copy_bounded(tail->bit_size_text, short_text_size, fields.bit_size_text.c_str());
    // The number is read from the text after copy_bounded has cut it, so the two agree. atoi takes
    // leading digits only: "16x" gives 16 and an empty text 0.
    tail->bit_size = std::atoi(tail->bit_size_text);
    tail->bit_offs = fields.bit_offs;
    append_record(&tail, &count);
  }
}

// The pointers lead into the list itself and are valid only until it is released. With two
// committed records the list has three, and the last, whose next is null, is not returned.
std::vector<const variable_record *> walk_list(const variable_record *head) {
  std::vector<const variable_record *> visited;
  for (const variable_record *record = head; record->next != nullptr; record = record->next)
    visited.push_back(record);
  return visited;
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
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::string make_temp_dir() {
  const char *base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/pidefgen_test.XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return buffer.data();
}

bool committed_record::operator==(const committed_record &other) const {
  return path == other.path && name == other.name && data_type == other.data_type &&
         bit_size_text == other.bit_size_text && bit_offs_text == other.bit_offs_text &&
         byte_size_text == other.byte_size_text && comment == other.comment &&
         bit_size == other.bit_size && bit_offs == other.bit_offs && byte_size == other.byte_size;
}

committed_record copy_out(const variable_record &record) {
  // Only the path is read with a bound, so one that fills its array without a null byte is still
  // copied correctly. A null comment needs a text in its place, since a std::string cannot be
  // built from a null pointer.
  return committed_record{
      std::string(record.element_path, strnlen(record.element_path, element_path_size)),
      record.name,
      record.data_type,
      record.bit_size_text,
      record.bit_offs_text,
      record.byte_size_text,
      record.comment != nullptr ? record.comment : "(null)",
      record.bit_size,
      record.bit_offs,
      record.byte_size,
  };
}

parse_result parse_document(const std::string &text, size_t chunk_size) {
  // One more than the length puts the whole text in one chunk and keeps the size above zero for an
  // empty text.
  if (chunk_size == 0) chunk_size = text.size() + 1;
  variable_record head;
  // GoogleTest allows one capture of standard output at a time, so a caller must not have its own
  // running. GetCapturedStdout below ends this one.
  testing::internal::CaptureStdout();
  std::string error = parse_into_list(text.data(), text.size(), chunk_size, &head);
  parse_result result{{}, testing::internal::GetCapturedStdout(), error.empty(), error};
  // Records committed before a parse error are kept as well, and they must be copied before
  // release_list.
  for (const variable_record *record : walk_list(&head)) result.records.push_back(copy_out(*record));
  release_list(&head);
  return result;
}

std::ostream &operator<<(std::ostream &out, const committed_record &record) {
  return out << "{path \"" << record.path << "\" name \"" << record.name << "\" type \""
             << record.data_type << "\" size \"" << record.bit_size_text << "\"=" << record.bit_size
             << " offs \"" << record.bit_offs_text << "\"=" << record.bit_offs << " bytes \""
             << record.byte_size_text << "\"=" << record.byte_size << " comment \"" << record.comment
             << "\"}";
}

parse_result parse_every_way(const std::string &text) {
  parse_result whole = parse_document(text);
  for (size_t chunk_size : {1, 2, 3, 7, 64, 512}) {
    SCOPED_TRACE("chunk size " + std::to_string(chunk_size));
    parse_result pieces = parse_document(text, chunk_size);
    EXPECT_EQ(pieces.records, whole.records);
    EXPECT_EQ(pieces.printed, whole.printed);
    EXPECT_EQ(pieces.well_formed, whole.well_formed);
    EXPECT_EQ(pieces.error, whole.error);
  }
  return whole;
}
