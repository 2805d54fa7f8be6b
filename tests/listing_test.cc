#include "writer/listing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A path or a message may hold bytes of another encoding: each byte that
// is not part of a well-formed UTF-8 character becomes U+FFFD, and every
// well-formed character stays.
TEST(WellFormedUtf8Test, ReplacesEachStrayByte) {
  const auto replaced = [](int bytes) {
    std::string text;
    for (int i = 0; i < bytes; ++i) text += "\xEF\xBF\xBD";
    return text;
  };
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"plain/path.xml", "plain/path.xml"},
      {"Z\xC3\xA4hler \xE2\x82\xAC \xF0\x9F\x98\x80", "Z\xC3\xA4hler \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\x7F", "\x7F"},
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", "\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},  // U+FFFF and U+10FFFF
      {"caf\xE9.xml", "caf" + replaced(1) + ".xml"},                      // Latin-1
      {"\x80", replaced(1)},
      {"\xC0\xAF", replaced(2)},                        // overlong '/'
      {"\xE0\x80\xAF", replaced(3)},      // overlong '/'
      {"\xED\xA0\x80", replaced(3)},      // a surrogate
      {"\xF4\x90\x80\x80", replaced(4)},  // past U+10FFFF
      {"\xF5\x80\x80\x80", replaced(4)},
      {"\xE2\x82", replaced(2)},  // cut at the end
      {"\xE2\x82x", replaced(2) + "x"},
      {"\xFF\xFE", replaced(2)},
  };
  for (const auto &c : cases) EXPECT_EQ(well_formed_utf8(c.text), c.expected) << c.text;
}

}  // namespace
