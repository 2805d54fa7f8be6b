#include "reader/config_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "test_support.h"

namespace {

const std::string inputs = "/EtherCATConfig/Config/ProcessImage/Inputs/";

std::string variable(const std::string &name, int bit_offs) {
  return "<Variable><Name>" + name + "</Name><BitSize>1</BitSize><BitOffs>" +
         std::to_string(bit_offs) + "</BitOffs></Variable>";
}

std::string document(const std::string &inputs_body) {
  return "<EtherCATConfig><Config><ProcessImage><Inputs>" + inputs_body +
         "</Inputs></ProcessImage></Config></EtherCATConfig>";
}

// Pads a document with blanks before its end to exactly size bytes.
std::string padded(const std::string &text, size_t size) {
  return text.substr(0, text.size() - 1) + std::string(size - text.size(), ' ') + ">";
}

class ConfigReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = make_temp_dir(); }
  void TearDown() override {
    release_list(&head_);
    std::filesystem::remove_all(dir_);
  }

  int read(const std::string &contents) {
    std::string path = dir_ + "/net.xml";
    write_file(path, contents);
    return read_path(path);
  }

  int read_path(const std::string &path) {
    release_list(&head_);
    return read_config_file(path.c_str(), &head_, &report_);
  }

  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const variable_record *record : walk_list(&head_)) result.push_back(record->name);
    return result;
  }

  std::string dir_;
  variable_record head_{};
  read_report report_{};
};

// Short documents, exact multiples of the chunk size and a long one all
// read the same.
TEST_F(ConfigReaderTest, ReadsAnyLengthToItsEnd) {
  std::string three = document(variable("a", 208) + variable("b", 209) + variable("c", 210));
  ASSERT_LT(three.size(), size_t{read_chunk_size});
  std::string many;
  // Several chunks long, so that variables straddle chunk ends.
  for (int i = 0; i < 3000; ++i) many += variable("v" + std::to_string(i), 208 + i);
  ASSERT_GT(document(many).size(), size_t{3 * read_chunk_size});
  struct {
    std::string contents;
    size_t count;
  } cases[] = {
      {three, 3},
      {padded(three, read_chunk_size), 3},
      {padded(three, 2 * read_chunk_size), 3},
      {padded(three, read_chunk_size + 1), 3},
      {document(many), 3000},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.contents.size());
    EXPECT_EQ(read(c.contents), static_cast<int>(c.count));
    EXPECT_EQ(report_.status, read_status::complete);
    EXPECT_TRUE(report_.process_image_seen);
    EXPECT_EQ(names().size(), c.count);
  }
}

TEST_F(ConfigReaderTest, ReportsParseErrorsWithTheirLine) {
  struct {
    std::string contents;
    const char *message;
    unsigned long line;
    std::vector<std::string> kept;
  } cases[] = {
      {"", "no element found", 1, {}},
      {"<EtherCATConfig><Config><ProcessImage><Inputs>\n" + variable("a", 208) + "\n" +
           variable("b", 216) + "\n\n\n\n<Variable><Name>c</Nmae>\n",
       "mismatched tag", 7, {"a", "b"}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(read(c.contents), 1);
    EXPECT_EQ(report_.status, read_status::parse_failed);
    EXPECT_STREQ(report_.parse_message, c.message);
    EXPECT_EQ(report_.parse_line, c.line);
    EXPECT_EQ(names(), c.kept);
  }
}

TEST_F(ConfigReaderTest, ReportsFilesThatCannotBeOpenedOrRead) {
  EXPECT_EQ(read_path(dir_ + "/missing.xml"), -ENOENT);
  EXPECT_EQ(report_.status, read_status::open_failed);
  EXPECT_EQ(report_.error_number, ENOENT);
  EXPECT_EQ(head_.next, nullptr);

  // A directory opens for reading on this system but cannot be read.
  EXPECT_EQ(read_path(dir_), -EISDIR);
  EXPECT_EQ(report_.status, read_status::read_failed);
  EXPECT_EQ(report_.error_number, EISDIR);
}

// The configuration is opened for reading only, so a file without write
// permission is read.
TEST_F(ConfigReaderTest, ReadsAFileWithoutWritePermission) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root ignores permission bits; the end-to-end test "
                    "config_without_write_permission runs this as an unprivileged user";
  std::string path = dir_ + "/readonly.xml";
  write_file(path, document(variable("a", 208)));
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  EXPECT_EQ(read_path(path), 1);
  EXPECT_EQ(report_.status, read_status::complete);
  EXPECT_EQ(names(), std::vector<std::string>{"a"});
}

TEST_F(ConfigReaderTest, ReadsOtherEncodingsAndLineEnds) {
  // "Z\xe4hler" is the Latin-1 spelling; names reach the list in UTF-8.
  EXPECT_EQ(read("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- c -->" +
                 document(variable("Z\xe4hler", 208))),
            1);
  EXPECT_EQ(names(), std::vector<std::string>{"Z\xc3\xa4hler"});

  // A byte order mark and CRLF line ends: XML turns CR LF into LF.
  EXPECT_EQ(read("\xef\xbb\xbf<?xml version=\"1.0\"?>\r\n<EtherCATConfig>\r\n<Config>\r\n"
                 "<ProcessImage><Inputs><Variable><Name>a\r\nb</Name><BitOffs>208</BitOffs>"
                 "</Variable></Inputs></ProcessImage>\r\n</Config></EtherCATConfig>\r\n"),
            1);
  EXPECT_EQ(names(), std::vector<std::string>{"a\nb"});
}

TEST_F(ConfigReaderTest, TellsWhetherAProcessImageWasFound) {
  EXPECT_EQ(read("<EtherCATConfig><Config/></EtherCATConfig>"), 0);
  EXPECT_EQ(report_.status, read_status::complete);
  EXPECT_FALSE(report_.process_image_seen);
  EXPECT_EQ(read("<Other><Config><ProcessImage/></Config></Other>"), 0);
  EXPECT_FALSE(report_.process_image_seen);
  EXPECT_EQ(read(document("")), 0);
  EXPECT_TRUE(report_.process_image_seen);
}

}  // namespace
