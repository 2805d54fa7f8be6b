#include "writer/c_literal.h"

#include <cstring>

// A '?' after a '?' and before one of these would complete a trigraph.
static bool completes_trigraph(char c) {
  return c != '\0' && std::strchr("=/'()!<>-", c) != nullptr;
}

// Printable bytes other than the quote, the backslash and the question
// mark stand for themselves in a literal; so does every byte from 0x80.
static bool needs_no_escape(unsigned char c) {
  return c >= 0x20 && c != 0x7f && c != '"' && c != '\\' && c != '?';
}

// Appends the byte at text[i], which needs an escape or may need one.
static char *append_escaped(char *out, std::string_view text, size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  const char next = i + 1 < text.size() ? text[i + 1] : '\0';
  const char *escape = nullptr;
  switch (c) {
    case '"': escape = "\\\""; break;
    case '\\': escape = "\\\\"; break;
    case '\n': escape = "\\n"; break;
    case '\r': escape = "\\r"; break;
    case '\t': escape = "\\t"; break;
    default: break;
  }
  if (escape != nullptr) {
    *out++ = escape[0];
    *out++ = escape[1];
  } else if (c < 0x20 || c == 0x7f) {
    // Always three digits, so that a digit after it cannot join the escape.
    *out++ = '\\';
    *out++ = static_cast<char>('0' + (c >> 6));
    *out++ = static_cast<char>('0' + ((c >> 3) & 7));
    *out++ = static_cast<char>('0' + (c & 7));
  } else if (c == '?' && i > 0 && text[i - 1] == '?' && completes_trigraph(next)) {
    *out++ = '\\';
    *out++ = '?';
  } else {
    *out++ = static_cast<char>(c);
  }
  return out;
}

char *append_c_literal(char *out, std::string_view text) {
  const char *bytes = text.data();
  const size_t length = text.size();
  *out++ = '"';
  for (size_t i = 0; i < length; ++i) {
    // Copy a run of bytes that need no escape in one go.
    size_t plain = i;
    while (plain < length && needs_no_escape(static_cast<unsigned char>(bytes[plain]))) ++plain;
    std::memcpy(out, bytes + i, plain - i);
    out += plain - i;
    i = plain;
    if (i == length) break;
    out = append_escaped(out, text, i);
  }
  *out++ = '"';
  return out;
}

std::string c_literal(std::string_view text) {
  std::string literal(c_literal_size(text.size()), '\0');
  literal.resize(static_cast<size_t>(append_c_literal(literal.data(), text) - literal.data()));
  return literal;
}
