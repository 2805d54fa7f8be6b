// Turns an expectation file into a C program that includes a generated
// header and checks, at run time, every name, offset and length in it.
//
// Usage: expectation_to_c <expectations> <header.h>
// Each expectation line: IN|OUT <number> <offset> <length or -> <name>
// The name is the rest of the line; \n, \r, \t, \\ and \0ooo in it stand
// for their bytes. The program fails to compile when the header lists more
// entries of a kind than expected.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string decode(const std::string &text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      bytes += text[i];
      continue;
    }
    char e = text[++i];
    if (e == 'n') bytes += '\n';
    else if (e == 'r') bytes += '\r';
    else if (e == 't') bytes += '\t';
    else if (e == '\\') bytes += '\\';
    else if (e == '0') {
      int value = 0;
      for (int k = 0; k < 3 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7'; ++k)
        value = value * 8 + (text[++i] - '0');
      bytes += static_cast<char>(value);
    } else {
      bytes += '\\';
      bytes += e;
    }
  }
  return bytes;
}

// Every byte as a three-digit octal escape: no byte can end the literal.
std::string c_literal(const std::string &bytes) {
  std::string literal = "\"";
  char escape[8];
  for (unsigned char c : bytes) {
    std::snprintf(escape, sizeof escape, "\\%03o", c);
    literal += escape;
  }
  return literal + "\"";
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::cerr << "usage: expectation_to_c <expectations> <header.h>\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "expectation_to_c: cannot read " << argv[1] << "\n";
    return 2;
  }
  std::cout << "#include <stdio.h>\n#include <string.h>\n"
               "typedef struct { int offset; int length; } ECAT_OFF_LEN;\n"
               "#include \"" << argv[2] << "\"\n"
               "static int failures;\n"
               "static void check(const char *what, const char *name, size_t name_size,\n"
               "                  ECAT_OFF_LEN macro, ECAT_OFF_LEN object, const char *expected,\n"
               "                  size_t expected_size, int offset, int length) {\n"
               "  if (name_size != expected_size || memcmp(name, expected, expected_size) != 0)\n"
               "    printf(\"%s: name differs\\n\", what), ++failures;\n"
               "  if (macro.offset != offset || macro.length != length)\n"
               "    printf(\"%s_OL: {%d,%d}, expected {%d,%d}\\n\", what, macro.offset, macro.length,\n"
               "           offset, length), ++failures;\n"
               "  if (object.offset != offset || object.length != length)\n"
               "    printf(\"%s object: {%d,%d}, expected {%d,%d}\\n\", what, object.offset,\n"
               "           object.length, offset, length), ++failures;\n"
               "}\n"
               "int main(void) {\n"
               "  (void)check;\n";
  int counts[2] = {0, 0};
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string kind, number, offset, length;
    fields >> kind >> number >> offset >> length;
    size_t at = 0;
    for (int skipped = 0; skipped < 4 && at != std::string::npos; ++skipped) at = line.find(' ', at) + 1;
    std::string name = decode(at == 0 ? "" : line.substr(at));
    std::string lower = kind == "IN" ? "in" : "out";
    ++counts[kind == "IN" ? 0 : 1];
    std::string macro = "ECAT_" + kind + number;
    std::cout << "  { ECAT_OFF_LEN macro = " << macro << "_OL;\n"
              << "    check(\"" << macro << "\", " << macro << ", sizeof " << macro << " - 1, macro, ecat_"
              << lower << number << ", " << c_literal(name) << ", " << name.size() << ", " << offset << ", "
              << (length == "-" ? "0" : length) << "); }\n";
  }
  std::cout << "  return failures != 0;\n}\n"
            << "#ifdef ECAT_IN" << counts[0] << "\n#error more inputs than expected\n#endif\n"
            << "#ifdef ECAT_OUT" << counts[1] << "\n#error more outputs than expected\n#endif\n";
  return 0;
}
