#include "writer/c_literal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CLiteralTest, DenotesExactlyTheGivenBytes) {
  struct {
    std::string text;
    std::string literal;
    const char *why;
  } cases[] = {
      {"Axis 1.Status", "\"Axis 1.Status\"", "plain names are unchanged"},
      {"", "\"\"", "no Name element"},
      {"say \"hi\"", "\"say \\\"hi\\\"\"", "quotes"},
      {"a\\b", "\"a\\\\b\"", "backslash"},
      {"\n  x\r\n", "\"\\n  x\\r\\n\"", "line ends kept by the capture"},
      {"a\tb", "\"a\\tb\"", "tab"},
      {"\x01" "7\x1f\x7f", "\"\\0017\\037\\177\"", "control bytes as three-digit octal"},
      {"?\?=?\?/?\?'?\?(?\?)?\?!?\?<?\?>?\?-", "\"?\\?=?\\?/?\\?'?\\?(?\\?)?\\?!?\\?<?\\?>?\\?-\"",
       "every trigraph"},
      {"?\?\?=", "\"??\\?=\"", "only the ? that completes the trigraph"},
      {"?? ?=a?", "\"?? ?=a?\"", "question marks that make no trigraph"},
      {"a?\?", "\"a?\?\"", "a ?? at the end completes nothing: no needless escape"},
      {"Temperatur \xc2\xb0" "C", "\"Temperatur \xc2\xb0" "C\"", "UTF-8 is unchanged"},
      {"*/ #define X", "\"*/ #define X\"", "harmless inside a literal"},
      {std::string(3, '\0'), "\"\\000\\000\\000\"", "NUL bytes"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c_literal(c.text), c.literal);
  }
  // The worst case fills exactly the room it is promised.
  std::string controls(200, '\x01');
  EXPECT_EQ(c_literal(controls).size(), c_literal_size(controls.size()));
}

}  // namespace
