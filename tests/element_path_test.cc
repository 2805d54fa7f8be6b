/*
 * Runs `path_update` over a table of byte-exact cases. Each row's starting bytes go into a zeroed
 * field with a guard byte on either side, the call edits that field in place, and the returned
 * fault, its message, the resulting bytes and both guards are then compared with the row.
 */
#include "reader/element_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct path_case {
  std::string before;  // the field's first bytes; the rest is NUL
  int keep;
  const char *name;    // null for a pop
  int result;
  std::string after;   // the field's first after.size() bytes afterwards
  std::string printed;
  const char *why;
};

TEST(PathUpdateTest, KeepsComponentsAndAppendsOrCuts) {
  const std::string abc("/a/b/c", 6);
  const std::string too_long(70, 'n');
  // Lengths are given explicitly because a std::string built from a plain literal would stop at
  // its first NUL. In the second row "/a/b/c" becomes "/a/x", two NULs at bytes 4 and 5, then the
  // / left at byte 6, where the old terminator was.
  path_case cases[] = {
      {"", 0, "EtherCATConfig", 0, std::string("/EtherCATConfig\0\0", 17), "", "first push"},
      {abc, 1, "x", 0, std::string("/a/x\0\0/\0", 8), "", "replaces what followed c1; a leftover / stays"},
      {abc, 3, "x", 0, std::string("/a/b/c/x\0\0", 10), "", "keeping all appends"},
      {abc, 2, nullptr, 0, std::string("/a/b\0c/\0", 8), "", "pop cuts after c2"},
      {abc, 3, nullptr, 0, std::string("/a/b/c\0", 7), "", "pop keeping all leaves the text"},
      {abc, 0, nullptr, 0, std::string("\0a/b/c/", 7), "", "pop keeping none empties"},
      {abc, -1, "x", 0, std::string("/x\0\0/c/\0", 8), "", "negative keep: the name at the root"},
      {abc, 4, nullptr, -1, std::string("/a/b/c/\0", 8), "path too short...\n",
       "more than the path holds; the / of the terminator stays"},
      {std::string("/a\0/z\0", 6), 2, "n", 0, std::string("/a//n\0\0", 7), "",
       "the scan passes the terminator into leftovers"},
      {"/" + std::string(58, 'a'), 1, "xyz", 0, "/" + std::string(58, 'a') + "/xyz" + std::string(1, '\0'), "",
       "a result of 63 bytes is accepted"},
      {"/" + std::string(58, 'a'), 1, "wxyz", -1, "/" + std::string(58, 'a') + "/" + std::string(1, '\0'),
       "path too long!!!\n", "64 bytes are refused"},
      {std::string(64, 'q'), 1, nullptr, -1, std::string(64, 'q'), "path too short...\n",
       "a field without NUL is left as it is"},
      {"", 0, too_long.c_str(), -1, std::string("/\0", 2), "path too long!!!\n",
       "a name longer than the field never leaves it"},
  };
  for (const path_case &c : cases) {
    SCOPED_TRACE(c.why);
    // One byte more on each side than the field, so a write just before or just past it changes a
    // '#'.
    char guarded[element_path_size + 2];
    std::memset(guarded, 0, sizeof guarded);
    guarded[0] = guarded[element_path_size + 1] = '#';
    char *field = guarded + 1;
    std::memcpy(field, c.before.data(), c.before.size());
    path_fault fault = path_update(c.keep, field, c.name);
    EXPECT_EQ(path_fault_message(fault), c.printed);
    EXPECT_EQ(fault == path_fault::none ? 0 : -1, c.result);
    // Compares by length, so bytes behind a NUL count too; those beyond after.size() are not
    // looked at.
    EXPECT_EQ(std::string(field, c.after.size()), c.after);
    EXPECT_EQ(guarded[0], '#');
    EXPECT_EQ(guarded[element_path_size + 1], '#');
  }
}

}  // namespace
