#include "test_support.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

void build_list(variable_record *head, const std::vector<record_spec> &records) {
  clear_record(head);
  variable_record *tail = head;
  int32_t count = 0;
  for (const record_spec &spec : records) {
    clear_record(tail);
    copy_bounded(tail->element_path, element_path_size, spec.path.c_str());
    copy_bounded(tail->name, name_size, spec.name.c_str());
    copy_bounded(tail->bit_size_text, short_text_size, spec.bit_size_text.c_str());
    tail->bit_size = std::atoi(tail->bit_size_text);
    tail->bit_offs = spec.bit_offs;
    append_record(&tail, &count);
  }
}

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
