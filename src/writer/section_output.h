// Text of a header section built in one reused buffer and written each
// time it fills: the section of a large process image is never held whole,
// and its pieces are copied straight into the buffer, without temporary
// strings.
#ifndef PIDEFGEN_WRITER_SECTION_OUTPUT_H
#define PIDEFGEN_WRITER_SECTION_OUTPUT_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

struct section_output {
  static constexpr size_t buffer_size = size_t{1} << 16;

  FILE *file;
  std::unique_ptr<char[]> buffer;  // buffer_size bytes
  size_t used = 0;
  int error = 0;  // of the first failed write; later writes are skipped

  explicit section_output(FILE *output);

  // Appends each piece: texts as they are, integers in decimal.
  template <class... Pieces>
  void add(const Pieces &...pieces) {
    (add_piece(pieces), ...);
  }
  // Appends text as a C string literal that denotes exactly its bytes.
  void add_literal(std::string_view text);
  // Writes what the buffer holds; call it at the end of the section.
  void flush();

 private:
  void add_piece(std::string_view text) {
    if (text.size() > buffer_size - used) return add_long_piece(text);
    // An empty view may hold no pointer, which memcpy must not be given.
    if (text.empty()) return;
    std::memcpy(buffer.get() + used, text.data(), text.size());
    used += text.size();
  }
  void add_piece(int64_t value);
  void add_long_piece(std::string_view text);
  // At least length free bytes at the end of the buffer, flushing it first
  // when needed; length is at most buffer_size.
  char *room(size_t length);
};

// The end of a row of a list macro: the last row closes the list, every
// other continues it on the next line.
inline const char *row_end(bool last) { return last ? ")\n" : ") \\\n"; }

#endif
