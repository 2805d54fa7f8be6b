// Turns an expectation file into a C program that includes a generated
// header and checks, at run time, every name, offset and length in it.
//
// Usage: expectation_to_c <expectations> <header.h> [self-contained]
// Each expectation line: IN|OUT <number> <offset> <length or -> <name>
// The name is the rest of the line; \n, \r, \t, \\ and \0ooo in it stand
// for their bytes. The program fails to compile when the header lists more
// entries of a kind than expected.
//
// A header written with --names has a line NAMES, and for its variables:
//   TYPE IN|OUT <number> <DataType, the rest of the line, encoded as names>
//   ID IN|OUT <number> <identifier> <C type or ->
//   WHOLE IN|OUT <number> <the whole name, where the lists give more than
//                          the numbered macro's 63 bytes>
// The program then also reads every variable back through ECAT_INPUTS and
// ECAT_OUTPUTS, checks the counts, and reads each ID's variable through its
// names, comparing all with the numbered macros and the expectations.
//
// A self-contained header has no objects: the program then checks the
// macros alone, and that no ecat_in_<id> alias is defined.
#include <cstdio>
#include <fstream>
#include <map>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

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

struct expected_variable {
  std::string number, offset, length, name, type;
  std::string whole_name;  // in the lists, where the numbered macro's name is cut
};

// Checks of the names section: the lists and the counts against the
// expected variables, and each named variable against its numbered macros.
void write_names_checks(const std::vector<expected_variable> (&variables)[2],
                        const std::vector<std::string> &named) {
  const char *kinds[] = {"IN", "OUT"};
  const char *lists[] = {"ECAT_INPUTS", "ECAT_OUTPUTS"};
  for (int k = 0; k < 2; ++k) {
    std::string array = std::string("listed_") + kinds[k];
    std::cout << "  { static const struct listed " << array << "[] = { " << lists[k]
              << "(LISTED) {-1, 0, 0, 0, 0, 0, 0, 0} };\n"
              << "    if (sizeof " << array << " / sizeof " << array << "[0] - 1 != " << variables[k].size()
              << " || ECAT_" << kinds[k] << "_COUNT != " << variables[k].size() << ")\n"
              << "      printf(\"" << lists[k] << ": wrong count\\n\"), ++failures;\n";
    for (size_t i = 0; i < variables[k].size(); ++i) {
      const expected_variable &v = variables[k][i];
      const std::string &listed_name = v.whole_name.empty() ? v.name : v.whole_name;
      std::cout << "    check_listed(\"" << lists[k] << " " << i << "\", &" << array << "[" << i << "], " << v.number
                << ", " << c_literal(listed_name) << ", " << listed_name.size() << ", " << v.offset << ", "
                << (v.length == "-" ? "0, 0" : "1, " + v.length) << ", " << c_literal(v.type) << ", "
                << v.type.size() << ");\n";
    }
    std::cout << "  }\n";
  }
  for (const std::string &line : named) std::cout << line;
}

// What the generated program defines before its main: the type the header
// needs, and the checks that main calls.
const char check_functions[] =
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
    "struct listed { int number; const char *name; size_t name_size; int offset;\n"
    "                int has_length; int length; const char *type; size_t type_size; };\n"
    "#define LISTED(number, name, offset, length, type) \\\n"
    "  {number, name, sizeof name - 1, offset, sizeof #length > 1, (length + 0), \"\" type, sizeof \"\" type - 1},\n"
    "static void check_listed(const char *what, const struct listed *l, int number, const char *name,\n"
    "                         size_t name_size, int offset, int has_length, int length,\n"
    "                         const char *type, size_t type_size) {\n"
    "  if (l->number != number || l->offset != offset || l->has_length != has_length ||\n"
    "      l->length != length)\n"
    "    printf(\"%s: number, offset or length differs\\n\", what), ++failures;\n"
    "  if (l->name_size != name_size || memcmp(l->name, name, name_size) != 0)\n"
    "    printf(\"%s: name differs\\n\", what), ++failures;\n"
    "  if (l->type_size != type_size || memcmp(l->type, type, type_size) != 0)\n"
    "    printf(\"%s: type differs\\n\", what), ++failures;\n"
    "}\n"
    "static void check_named(const char *what, ECAT_OFF_LEN macro, ECAT_OFF_LEN object,\n"
    "                        int offset, int length) {\n"
    "  if (macro.offset != offset || macro.length != length ||\n"
    "      object.offset != offset || object.length != length)\n"
    "    printf(\"%s: the name gives another variable\\n\", what), ++failures;\n"
    "}\n"
    "int main(void) {\n"
    "  (void)check;\n  (void)check_listed;\n  (void)check_named;\n";

// The expectations read so far.
struct expectations {
  bool self_contained = false;  // the header has no objects to compare
  std::vector<expected_variable> variables[2];  // inputs, outputs
  std::vector<std::string> named;               // checks of the names section, in order
  std::string compile_time_checks;
  bool names = false;
};

// A TYPE or WHOLE line: "<kind> IN|OUT <number> <text>". Sets the text of
// the expected variable's field that field names: its DataType, or its
// whole name where the numbered macro gives the name cut, as the lists
// give it.
void read_text_field(const std::string &line, std::string expected_variable::*field, expectations *expected) {
  std::istringstream fields(line);
  std::string kind, direction, number;
  fields >> kind >> direction >> number;
  size_t at = line.find(' ', line.find(' ', line.find(' ') + 1) + 1) + 1;
  expected->variables[direction == "IN" ? 0 : 1].at(std::stoul(number)).*field = decode(line.substr(at));
}

// An ID line: a variable read through its names, its type and C type.
void read_identifier(const std::string &line, expectations *expected) {
  std::istringstream fields(line);
  std::string kind, direction, number, identifier, c_type;
  fields >> kind >> direction >> number >> identifier >> c_type;
  std::string lower = direction == "IN" ? "in" : "out";
  std::string by_name = "ECAT_" + direction + "_" + identifier;
  const expected_variable &v = expected->variables[direction == "IN" ? 0 : 1].at(std::stoul(number));
  const std::string &type = v.type;
  std::string what = "\"" + by_name + "\"";
  const std::string alias = "ecat_" + lower + "_" + identifier;
  std::string checks = "  { ECAT_OFF_LEN macro = " + by_name + "_OL;\n    check_named(" + what + ", macro, " +
                       (expected->self_contained ? "macro" : alias) + ", " + v.offset + ", " +
                       (v.length == "-" ? "0" : v.length) + "); }\n";
  if (expected->self_contained)
    expected->compile_time_checks += "#ifdef " + alias + "\n#error " + alias + " is defined\n#endif\n";
  if (!type.empty())
    checks += "  if (strcmp(" + by_name + "_TYPE, " + c_literal(type) + ") != 0) printf(\"%s: type\\n\", " +
              what + "), ++failures;\n";
  else
    expected->compile_time_checks += "#ifdef " + by_name + "_TYPE\n#error " + by_name + "_TYPE is defined\n#endif\n";
  if (c_type != "-")
    checks += "  if (sizeof(" + by_name + "_CTYPE) != sizeof(" + c_type + ") || ((" + by_name +
              "_CTYPE)-1 < 0) != ((" + c_type + ")-1 < 0) || ((" + by_name + "_CTYPE)0.5 != 0) != ((" + c_type +
              ")0.5 != 0)) printf(\"%s: C type\\n\", " + what + "), ++failures;\n";
  else
    expected->compile_time_checks += "#ifdef " + by_name + "_CTYPE\n#error " + by_name + "_CTYPE is defined\n#endif\n";
  expected->named.push_back(checks);
}

// An IN or OUT line: a numbered variable, checked at once.
void read_variable(const std::string &line, expectations *expected) {
  std::istringstream fields(line);
  std::string kind, number, offset, length;
  fields >> kind >> number >> offset >> length;
  size_t at = 0;
  for (int skipped = 0; skipped < 4 && at != std::string::npos; ++skipped) at = line.find(' ', at) + 1;
  std::string name = decode(at == 0 ? "" : line.substr(at));
  std::string lower = kind == "IN" ? "in" : "out";
  expected->variables[kind == "IN" ? 0 : 1].push_back({number, offset, length, name, ""});
  std::string macro = "ECAT_" + kind + number;
  const std::string object = expected->self_contained ? "macro" : "ecat_" + lower + number;
  std::cout << "  { ECAT_OFF_LEN macro = " << macro << "_OL;\n"
            << "    check(\"" << macro << "\", " << macro << ", sizeof " << macro << " - 1, macro, " << object
            << ", " << c_literal(name) << ", " << name.size() << ", " << offset << ", "
            << (length == "-" ? "0" : length) << "); }\n";
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "self-contained")) {
    std::cerr << "usage: expectation_to_c <expectations> <header.h> [self-contained]\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "expectation_to_c: cannot read " << argv[1] << "\n";
    return 2;
  }
  std::cout << "#include <stdint.h>\n#include <stdio.h>\n#include <string.h>\n"
               "typedef struct { int offset; int length; } ECAT_OFF_LEN;\n"
               "#include \"" << argv[2] << "\"\n" << check_functions;
  expectations expected;
  expected.self_contained = argc == 4;
  std::string line;
  while (std::getline(in, line)) {
    std::string kind = line.substr(0, line.find(' '));
    if (line.empty()) continue;
    if (kind == "NAMES") expected.names = true;
    else if (kind == "TYPE") read_text_field(line, &expected_variable::type, &expected);
    else if (kind == "ID") read_identifier(line, &expected);
    else if (kind == "WHOLE") read_text_field(line, &expected_variable::whole_name, &expected);
    else read_variable(line, &expected);
  }
  if (expected.names) write_names_checks(expected.variables, expected.named);
  std::cout << "  return failures != 0;\n}\n"
            << "#ifdef ECAT_IN" << expected.variables[0].size() << "\n#error more inputs than expected\n#endif\n"
            << "#ifdef ECAT_OUT" << expected.variables[1].size() << "\n#error more outputs than expected\n#endif\n"
            << expected.compile_time_checks;
  if (!expected.names) std::cout << "#ifdef ECAT_INPUTS\n#error a names section without NAMES expected\n#endif\n";
  return 0;
}
