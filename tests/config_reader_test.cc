/*
 * Each test writes an XML text to a fresh temporary directory, reads it through read_config_file
 * and compares the returned status and the collected variable names with what it expects. The
 * fixture keeps the list of the latest read, so names() must be called after the read it is meant
 * to check and before the next one. The cases cover lengths around the chunk size, malformed XML,
 * files that cannot be opened or read, encodings, and documents without a process image.
 */
#include "reader/config_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "support/test_support.h"

namespace {

// The name goes in unescaped, so a '<' or '&' in it would become markup.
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
  // The last character, the '>' of the end tag, is cut off and put back after the blanks, giving
  // (n - 1) + (size - n) + 1 = size bytes. XML allows blanks there, as in "</EtherCATConfig  >".
  // size must not be below text.size(), or the unsigned subtraction wraps.
  return text.substr(0, text.size() - 1) + std::string(size - text.size(), ' ') + ">";
}

class ConfigReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = make_temp_dir(); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  read_result read(const std::string &contents) {
    std::string path = dir_ + "/net.xml";
    write_file(path, contents);
    return read_path(path);
  }

  read_result read_path(const std::string &path) {
    // Starts from an empty list, so a test that reads several documents does not count variables
    // of an earlier one.
    list_ = variable_list{};
    return read_config_file(path.c_str(), read_options{}, &list_);
  }

  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const process_variable &variable : list_.variables) result.emplace_back(variable_name(variable));
    return result;
  }

  std::string dir_;
  variable_list list_;
};

// Short documents, exact multiples of the chunk size and a long one all
// read the same.
TEST_F(ConfigReaderTest, ReadsAnyLengthToItsEnd) {
  std::string three = document(variable("a", 208) + variable("b", 209) + variable("c", 210));
  // Stops the test before padded() is called with a size smaller than the text.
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
    // Names a failing case by its length, since the longest document holds 3000 variables.
    SCOPED_TRACE(c.contents.size());
    read_result result = read(c.contents);
    EXPECT_EQ(result.status, read_status::complete);
    EXPECT_TRUE(result.process_image_seen);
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
    read_result result = read(c.contents);
    EXPECT_EQ(result.status, read_status::parse_failed);
    EXPECT_STREQ(result.parse_message, c.message);
    EXPECT_EQ(result.parse_line, c.line);
    EXPECT_EQ(names(), c.kept);
  }
}

TEST_F(ConfigReaderTest, ReportsFilesThatCannotBeOpenedOrRead) {
  read_result missing = read_path(dir_ + "/missing.xml");
  EXPECT_EQ(missing.status, read_status::open_failed);
  EXPECT_EQ(missing.error_number, ENOENT);
  EXPECT_TRUE(list_.variables.empty());

  // A directory opens for reading on this system but cannot be read.
  read_result directory = read_path(dir_);
  EXPECT_EQ(directory.status, read_status::read_failed);
  EXPECT_EQ(directory.error_number, EISDIR);
}

// The configuration is opened for reading only, so a file without write
// permission is read.
TEST_F(ConfigReaderTest, ReadsAFileWithoutWritePermission) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root ignores permission bits; the end-to-end test "
                    "config_without_write_permission runs this as an unprivileged user";
  std::string path = dir_ + "/readonly.xml";
  write_file(path, document(variable("a", 208)));
  // Replaces all permission bits, leaving only read for the owner, so opening the file for writing
  // as well would fail. TearDown can still delete it, because removal depends on the directory's
  // permissions.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  EXPECT_EQ(read_path(path).status, read_status::complete);
  EXPECT_EQ(names(), std::vector<std::string>{"a"});
}

TEST_F(ConfigReaderTest, ReadsOtherEncodingsAndLineEnds) {
  // "Z\xe4hler" is the Latin-1 spelling; names reach the list in UTF-8.
  EXPECT_EQ(read("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- c -->" +
                 document(variable("Z\xe4hler", 208))).status,
            read_status::complete);
  // Latin-1 byte e4 is U+00E4, which UTF-8 writes as the two bytes c3 a4.
  EXPECT_EQ(names(), std::vector<std::string>{"Z\xc3\xa4hler"});

  // A byte order mark and CRLF line ends: XML turns CR LF into LF.
  EXPECT_EQ(read("\xef\xbb\xbf<?xml version=\"1.0\"?>\r\n<EtherCATConfig>\r\n<Config>\r\n"
                 "<ProcessImage><Inputs><Variable><Name>a\r\nb</Name><BitOffs>208</BitOffs>"
                 "</Variable></Inputs></ProcessImage>\r\n</Config></EtherCATConfig>\r\n").status,
            read_status::complete);
  // The variable has no BitSize, yet its name is still listed.
  EXPECT_EQ(names(), std::vector<std::string>{"a\nb"});
}

// A missing process image is no read error: the status stays complete and only the flag tells. The
// element counts only at its place under the EtherCATConfig root, and an empty Inputs is enough to
// set the flag.
TEST_F(ConfigReaderTest, TellsWhetherAProcessImageWasFound) {
  struct {
    std::string contents;
    bool seen;
  } cases[] = {
      {"<EtherCATConfig><Config/></EtherCATConfig>", false},
      {"<Other><Config><ProcessImage/></Config></Other>", false},
      {document(""), true},
  };
  for (const auto &c : cases) {
    read_result result = read(c.contents);
    EXPECT_EQ(result.status, read_status::complete);
    EXPECT_EQ(result.process_image_seen, c.seen) << c.contents;
  }
}

}  // namespace
