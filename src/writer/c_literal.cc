#include "writer/c_literal.h"

#include <cstring>

// A '?' after a '?' and before one of these would complete a trigraph.
static bool completes_trigraph(char c) {
  return c != '\0' && std::strchr("=/'()!<>-", c) != nullptr;
}

// Printable bytes other than the quote, the backslash and the question
// mark stand for themselves in a literal; so does every byte from 0x80 but
// the first bytes of the bidirectional controls, which are looked at.
static bool needs_no_escape(unsigned char c) {
  return c >= 0x20 && c != 0x7f && c != '"' && c != '\\' && c != '?' && c != 0xd8 && c != 0xe2;
}

// The length of the bidirectional control character that starts text, or
// 0: U+061C, U+200E, U+200F, U+202A to U+202E and U+2066 to U+2069. Written
// raw, they make the code display otherwise than it reads, and compilers
// warn of them.
static size_t bidirectional_control_length(std::string_view text) {
  const auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  if (byte(0) == 0xd8 && byte(1) == 0x9c) return 2;
  if (byte(0) != 0xe2) return 0;
  const unsigned second = byte(1), third = byte(2);
  if (second == 0x80 && (third == 0x8e || third == 0x8f || (third >= 0xaa && third <= 0xae))) return 3;
  if (second == 0x81 && third >= 0xa6 && third <= 0xa9) return 3;
  return 0;
}

static char *append_octal(char *out, unsigned char c) {
  // Always three digits, so that a digit after it cannot join the escape.
  *out++ = '\\';
  *out++ = static_cast<char>('0' + (c >> 6));
  *out++ = static_cast<char>('0' + ((c >> 3) & 7));
  *out++ = static_cast<char>('0' + (c & 7));
  return out;
}

// Appends the byte at text[i], which needs an escape or may need one, or
// the whole character it starts; *taken is set to the bytes appended for.
static char *append_escaped(char *out, std::string_view text, size_t i, size_t *taken) {
  *taken = bidirectional_control_length(text.substr(i));
  if (*taken > 0) {
    for (size_t k = 0; k < *taken; ++k) out = append_octal(out, static_cast<unsigned char>(text[i + k]));
    return out;
  }
  *taken = 1;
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
    out = append_octal(out, c);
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
    size_t taken = 1;
    out = append_escaped(out, text, i, &taken);
    i += taken - 1;
  }
  *out++ = '"';
  return out;
}

std::string c_literal(std::string_view text) {
  std::string literal(c_literal_size(text.size()), '\0');
  literal.resize(static_cast<size_t>(append_c_literal(literal.data(), text) - literal.data()));
  return literal;
}
