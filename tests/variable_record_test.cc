#include "driver/variable_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_support.h"

namespace {

TEST(CopyBoundedTest, CutsAtWidthLessOneAndFillsTheField) {
  struct {
    int size;
    std::string source;
    std::string expected;
    const char *why;
  } cases[] = {
      {12, "12345678901", "12345678901", "11 bytes fit a 12-byte field whole"},
      {12, "123456789012", "12345678901", "12 bytes are cut to 11"},
      {12, "1234567890123456", "12345678901", "longer text is cut to 11"},
      {12, "1234567890", "1234567890", "shorter text is copied whole"},
      {12, "", "", "an empty source leaves the field empty"},
      {1, "abc", "", "a one-byte field holds only the NUL"},
      {64, std::string(70, 'n'), std::string(63, 'n'), "name width: 63 bytes"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.why);
    char field[80];
    std::memset(field, 'x', sizeof field);
    copy_bounded(field, c.size, c.source.c_str());
    EXPECT_EQ(std::string(field), c.expected);
    // Every byte of the field is written: text, then NULs to its end.
    for (int i = static_cast<int>(c.expected.size()); i < c.size; ++i) EXPECT_EQ(field[i], '\0') << i;
    EXPECT_EQ(field[c.size], 'x') << "wrote past the field";
  }
}

TEST(CopyBoundedTest, WritesNothingForSizesBelowOne) {
  char field[4] = {'a', 'b', 'c', 'd'};
  copy_bounded(field + 1, 0, "xyz");
  copy_bounded(field + 1, -5, "xyz");
  EXPECT_EQ(std::string(field, 4), "abcd");
}

TEST(ClearRecordTest, EmptiesTextsAndSetsNumbersOfEmptyTextsButKeepsPath) {
  variable_record record;
  std::memset(&record, 'x', sizeof record);
  std::strcpy(record.element_path, "/EtherCATConfig/Config");
  record.bit_size = 16;
  record.bit_offs = 400;
  record.byte_size = 12;
  char comment[] = "kept by its owner";
  record.comment = comment;

  EXPECT_EQ(clear_record(&record), &record);
  EXPECT_STREQ(record.name, "");
  EXPECT_STREQ(record.byte_size_text, "");
  EXPECT_STREQ(record.data_type, "");
  EXPECT_STREQ(record.bit_size_text, "");
  EXPECT_STREQ(record.bit_offs_text, "");
  EXPECT_EQ(record.comment, nullptr);
  EXPECT_EQ(record.next, nullptr);
  // What empty texts convert to: a variable without BitOffs gets a
  // negative offset instead of its predecessor's.
  EXPECT_EQ(record.bit_size, 0);
  EXPECT_EQ(record.bit_offs, -208);
  EXPECT_EQ(record.byte_size, -26);
  EXPECT_STREQ(record.element_path, "/EtherCATConfig/Config");
}

// After k appends the list is k committed records and one empty tail. The
// larger counts fill the small first block and the large ones after it
// exactly, and cross into the next; under the sanitizers, releasing such
// lists must free every block and comment once.
TEST(AppendRecordTest, ListInvariantsAfterZeroOneAndManyCommits) {
  const int first = first_block_records;
  const int block = records_per_block;
  for (int k : {0, 1, 5, first - 1, first, first + 1, first + block - 1, first + block,
                first + block + 1, first + 2 * block + 1}) {
    SCOPED_TRACE(k);
    variable_record head;
    clear_record(&head);
    variable_record *tail = &head;
    int32_t count = 0;
    for (int i = 0; i < k; ++i) {
      copy_bounded(tail->name, name_size, std::to_string(i).c_str());
      if (i % 1000 == 999) tail->comment = strdup("released with its record");
      append_record(&tail, &count);
    }
    EXPECT_EQ(count, k);
    auto visited = walk_list(&head);
    ASSERT_EQ(static_cast<int>(visited.size()), k);
    for (int i = 0; i < k; ++i) EXPECT_EQ(std::string(visited[i]->name), std::to_string(i));
    EXPECT_EQ(visited.empty(), tail == &head);
    EXPECT_EQ(tail->next, nullptr);
    EXPECT_STREQ(tail->name, "");
    EXPECT_EQ(tail->comment, nullptr);
    release_list(&head);
    EXPECT_EQ(head.next, nullptr);
  }
}

}  // namespace
