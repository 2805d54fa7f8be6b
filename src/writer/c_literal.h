// C and C++ string literals that denote exactly the given bytes.
#ifndef PIDEFGEN_WRITER_C_LITERAL_H
#define PIDEFGEN_WRITER_C_LITERAL_H

#include <cstddef>
#include <string>
#include <string_view>

// The most bytes the literal of text can take: quotes and every byte as a
// four-byte escape.
constexpr size_t c_literal_size(size_t text_length) { return 2 + 4 * text_length; }

// Appends the literal of text, quotes included, at out, which has room for
// c_literal_size(text.size()) bytes; returns the new end. Quotes,
// backslashes, line ends, tabs, other control bytes and a '?' that would
// complete a trigraph are escaped, and so are the bytes of the Unicode
// bidirectional controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066
// to U+2069), as octal escapes; every other byte, UTF-8 included, stands
// for itself.
char *append_c_literal(char *out, std::string_view text);

std::string c_literal(std::string_view text);

#endif
