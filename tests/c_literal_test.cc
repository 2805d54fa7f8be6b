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

// The bidirectional controls would make the header display otherwise than
// it reads, and gcc warns of them: each is written as octal escapes of its
// bytes. Their neighbours in UTF-8 stay as they are.
TEST(CLiteralTest, EscapesEveryBidirectionalControl) {
  struct {
    const char *utf8;
    const char *literal;
  } bidirectional[] = {
      {"\xd8\x9c", "\\330\\234"},          // U+061C arabic letter mark
      {"\xe2\x80\x8e", "\\342\\200\\216"},  // U+200E left-to-right mark
      {"\xe2\x80\x8f", "\\342\\200\\217"},  // U+200F
      {"\xe2\x80\xaa", "\\342\\200\\252"},  // U+202A left-to-right embedding
      {"\xe2\x80\xab", "\\342\\200\\253"},  // U+202B
      {"\xe2\x80\xac", "\\342\\200\\254"},  // U+202C pop directional formatting
      {"\xe2\x80\xad", "\\342\\200\\255"},  // U+202D
      {"\xe2\x80\xae", "\\342\\200\\256"},  // U+202E right-to-left override
      {"\xe2\x81\xa6", "\\342\\201\\246"},  // U+2066 left-to-right isolate
      {"\xe2\x81\xa7", "\\342\\201\\247"},  // U+2067
      {"\xe2\x81\xa8", "\\342\\201\\250"},  // U+2068
      {"\xe2\x81\xa9", "\\342\\201\\251"},  // U+2069 pop directional isolate
  };
  for (const auto &control : bidirectional) {
    SCOPED_TRACE(control.literal);
    EXPECT_EQ(c_literal(std::string("a") + control.utf8 + "7"), std::string("\"a") + control.literal + "7\"");
  }
  // Three escapes of four bytes for three bytes: within the promised room.
  std::string many;
  for (int i = 0; i < 100; ++i) many += "\xe2\x80\xae";
  EXPECT_EQ(c_literal(many).size(), c_literal_size(many.size()));
}

TEST(CLiteralTest, KeepsTheNeighboursOfTheBidirectionalControls) {
  const struct {
    std::string text;
    const char *why;
  } neighbours[] = {
      {"\xd8\x9b", "U+061B, an Arabic semicolon"},
      {"\xe2\x80\x8d", "U+200D, a zero width joiner"},
      {"\xe2\x80\x90", "U+2010, a hyphen"},
      {"\xe2\x80\xa9\xe2\x80\xaf", "U+2029 and U+202F, either side of the embeddings"},
      {"\xe2\x81\xa5\xe2\x81\xaa", "U+2065 and U+206A, either side of the isolates"},
      {"\xe2\x82\xac", "U+20AC, the euro sign"},
      {"\xe2", "a lead byte at the end"},
  };
  for (const auto &neighbour : neighbours) {
    SCOPED_TRACE(neighbour.why);
    EXPECT_EQ(c_literal(neighbour.text), "\"" + neighbour.text + "\"");
  }
}

}  // namespace
