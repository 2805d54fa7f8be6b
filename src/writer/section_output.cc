#include "writer/section_output.h"

#include <charconv>

#include "model/stdio_file.h"
#include "writer/c_literal.h"

section_output::section_output(FILE *output) : file(output), buffer(new char[buffer_size]) {}

void section_output::add_literal(std::string_view text) {
  // The texts written as literals are names and types of at most 1023
  // bytes, whose literals fit in the buffer many times over.
  const size_t most = c_literal_size(text.size());
  if (most > buffer_size) return add_long_piece(c_literal(text));
  char *end = append_c_literal(room(most), text);
  used = static_cast<size_t>(end - buffer.get());
}

void section_output::flush() {
  if (error == 0) error = write_all(file, buffer.get(), used);
  used = 0;
}

void section_output::add_piece(int64_t value) {
  constexpr size_t digits = 20;  // a sign and 19 digits
  char *start = room(digits);
  used = static_cast<size_t>(std::to_chars(start, start + digits, value).ptr - buffer.get());
}

void section_output::add_long_piece(std::string_view text) {
  flush();
  if (text.size() <= buffer_size) {
    std::memcpy(buffer.get(), text.data(), text.size());
    used = text.size();
  } else if (error == 0) {
    error = write_all(file, text.data(), text.size());
  }
}

char *section_output::room(size_t length) {
  if (length > buffer_size - used) flush();
  return buffer.get() + used;
}
