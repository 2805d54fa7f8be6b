// The README and the guide (doc/*.md) as a reader follows them: every
// relative link leads to a file, every #anchor to a heading of that file as
// GitHub names it, and every block that a check reads is still there.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path source_dir = PIDEFGEN_SOURCE_DIR;

// The lines of a Markdown text outside its fenced blocks.
std::vector<std::string> prose_lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  bool fenced = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("```", 0) == 0) fenced = !fenced;
    else if (!fenced) lines.push_back(line);
  }
  return lines;
}

// The anchor GitHub gives a heading's text: lower case, every character
// but letters, digits, '-', '_' and blanks dropped, blanks as '-'.
std::string heading_anchor(const std::string &heading) {
  std::string anchor;
  for (unsigned char c : heading) {
    if (c >= 'A' && c <= 'Z') anchor += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c >= 0x80)
      anchor += static_cast<char>(c);
    else if (c == ' ') anchor += '-';
  }
  return anchor;
}

// The anchors of a Markdown file's headings; a repeated one gets -1, -2, ...
std::set<std::string> anchors_of(const fs::path &file) {
  std::set<std::string> anchors;
  std::map<std::string, int> seen;
  const std::regex heading(R"(^#{1,6} (.*)$)");
  for (const std::string &line : prose_lines(read_file(file.string()))) {
    std::smatch match;
    if (!std::regex_match(line, match, heading)) continue;
    const std::string anchor = heading_anchor(match[1]);
    const int count = seen[anchor]++;
    anchors.insert(count == 0 ? anchor : anchor + "-" + std::to_string(count));
  }
  return anchors;
}

std::vector<fs::path> markdown_files() {
  std::vector<fs::path> files = {source_dir / "README.md"};
  for (const auto &entry : fs::directory_iterator(source_dir / "doc"))
    if (entry.path().extension() == ".md") files.push_back(entry.path());
  return files;
}

TEST(DocLinksTest, AnchorsFollowGitHubsRules) {
  EXPECT_EQ(heading_anchor("Variables by name and by type: `--names`"), "variables-by-name-and-by-type---names");
  EXPECT_EQ(heading_anchor("`--strict`, for builds"), "--strict-for-builds");
  EXPECT_EQ(heading_anchor("Upgrading from 1.x"), "upgrading-from-1x");
  EXPECT_EQ(heading_anchor("The Expat inside the Windows program"), "the-expat-inside-the-windows-program");
}

TEST(DocLinksTest, EveryLinkLeadsToAFileAndAHeading) {
  const std::regex link(R"(\]\(([^)\s]+)\))");
  int links = 0;
  for (const fs::path &file : markdown_files()) {
    for (const std::string &line : prose_lines(read_file(file.string()))) {
      for (auto match = std::sregex_iterator(line.begin(), line.end(), link); match != std::sregex_iterator();
           ++match) {
        const std::string target = (*match)[1];
        if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0) continue;
        SCOPED_TRACE(file.filename().string() + ": " + target);
        ++links;
        const size_t hash = target.find('#');
        const fs::path linked = hash == 0 ? file : file.parent_path() / target.substr(0, hash);
        ASSERT_TRUE(fs::exists(linked)) << "no such file";
        if (hash == std::string::npos) continue;
        ASSERT_EQ(linked.extension(), ".md") << "an anchor in a file that has no headings";
        EXPECT_EQ(anchors_of(linked).count(target.substr(hash + 1)), 1u) << "no such heading";
      }
    }
  }
  EXPECT_GT(links, 20) << "the links were not found";
}

// The blocks after "<!-- checked: ... -->", "<!-- run: ... -->",
// "<!-- file: ... -->" and "<!-- excerpt: ... -->" are read by the tests
// and the checks of the builds: at least as many as the README held when
// the guide took them over.
TEST(DocLinksTest, EveryMarkedBlockIsThere) {
  const std::regex marker(R"(^<!-- (checked|run|file|excerpt): .* -->$)");
  int marked = 0;
  for (const fs::path &file : markdown_files()) {
    std::istringstream lines(read_file(file.string()));
    std::string line, previous;
    while (std::getline(lines, line)) {
      if (line.rfind("```", 0) == 0 && line.size() > 3 && std::regex_match(previous, marker)) ++marked;
      previous = line;
    }
  }
  EXPECT_GE(marked, 17);
}

}  // namespace
