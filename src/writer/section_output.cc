#include "writer/section_output.h"

#include <charconv>

#include "model/stdio_file.h"
#include "writer/c_literal.h"

namespace {

constexpr size_t flush_size = size_t{1} << 16;

}  // namespace

section_output::section_output(FILE *output) : file(output) { buffer.reserve(2 * flush_size); }

void section_output::add_literal(std::string_view text) {
  const size_t at = buffer.size();
  buffer.resize(at + c_literal_size(text.size()));
  buffer.resize(static_cast<size_t>(append_c_literal(&buffer[at], text) - buffer.data()));
}

void section_output::flush_if_full() {
  if (buffer.size() >= flush_size) flush();
}

void section_output::flush() {
  if (error == 0) error = write_all(file, buffer.data(), buffer.size());
  buffer.clear();
}

void section_output::add_piece(int64_t value) {
  char digits[24];
  buffer.append(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
}
