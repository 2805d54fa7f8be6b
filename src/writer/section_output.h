// Text of a header section built in one reused buffer and written as it
// fills: the section of a large process image is never held whole, and
// its pieces are appended without temporary strings.
#ifndef PIDEFGEN_WRITER_SECTION_OUTPUT_H
#define PIDEFGEN_WRITER_SECTION_OUTPUT_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

struct section_output {
  FILE *file;
  std::string buffer;
  int error = 0;  // of the first failed write; later writes are skipped

  explicit section_output(FILE *output);

  // Appends each piece: texts as they are, integers in decimal.
  template <class... Pieces>
  void add(const Pieces &...pieces) {
    (add_piece(pieces), ...);
  }
  // Appends text as a C string literal that denotes exactly its bytes.
  void add_literal(std::string_view text);
  // Writes the buffer out once it holds enough for one large write.
  void flush_if_full();
  void flush();

 private:
  void add_piece(std::string_view text) { buffer.append(text.data(), text.size()); }
  void add_piece(int64_t value);
};

#endif
