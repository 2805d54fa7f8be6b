#include "writer/name_identifiers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/test_support.h"
#include "writer/names_section.h"

namespace {

std::string identifier_of(std::string_view name) {
  std::string identifier = "left from before";
  make_identifier(name, &identifier);
  return identifier;
}

TEST(IdentifierTest, KeepsLettersAndDigitsAndJoinsTheRestWithOneUnderscore) {
  struct {
    std::string name;
    std::string identifier;
    const char *why;
  } cases[] = {
      {"Servo Drive.Status word", "Servo_Drive_Status_word", "blanks and dots"},
      {"\n    Axis 2.\n    Status word\n", "Axis_2_Status_word", "a name wrapped over lines"},
      {"Channel[3]", "Channel_3", "brackets; a separator at the end is dropped"},
      {"  .Input", "Input", "a separator at the start is dropped"},
      {"\xe4\xbc\xba\xe6\x9c\x8d.\xe4\xbd\x8d\xe7\xbd\xae", "", "other UTF-8 characters are other bytes"},
      {"Servo \xe4\xbc\xba\xe6\x9c\x8d 2", "Servo_2", "a run of them is one separator"},
      {"a__b", "a_b", "underscores are other bytes too"},
      {"In1", "In1", "case and digits stay"},
      {"3rd", "3rd", "a digit may start it: the prefix comes first"},
      {"--- / ---", "", "no letters or digits: no identifier"},
      {"", "", "no name"},
  };
  for (const auto &c : cases) EXPECT_EQ(identifier_of(c.name), c.identifier) << c.why;
}

// The letters of U+00B5 and U+00C0 to U+017F are written in ASCII by a
// fixed table; every other character separates words.
TEST(IdentifierTest, WritesLatinLettersInAscii) {
  struct {
    const char *name;
    const char *identifier;
  } cases[] = {
      {"Gr\xc3\xb6\xc3\x9f" "e", "Groesse"},           // ö and ß
      {"Gr \xc3\x9f" "e", "Gr_sse"},                    // no longer the same identifier as Größe
      {"GR\xc3\x96SSE", "GROESSE"},                     // a capital before a capital
      {"\xc3\x84nderung", "Aenderung"},                 // a capital before a small letter
      {"\xc3\x84", "Ae"},                               // a capital at the end
      {"\xc3\x84.X", "Ae_X"},                           // the next character is no letter
      {"\xc3\x84\xc3\x96L", "AEOEL"},                  // a capital of the table counts as a capital
      {"caf\xc3\xa9 \xc3\xa5 \xc3\xab \xc3\xa7 \xc3\xb1", "cafe_a_e_c_n"},
      {"\xc3\xa4\xc3\xb6\xc3\xbc \xc3\xa6 \xc5\x93 \xc3\xb8", "aeoeue_ae_oe_o"},
      {"\xc4\x91 \xc3\xb0 \xc3\xbe \xc5\x82 \xc4\xb3 \xc5\x8b \xc4\xb8 \xc5\xbf \xc2\xb5", "d_d_th_l_ij_ng_k_s_u"},
      {"\xc3\x9eING \xc3\x86RE \xc5\x92UVRE \xc4\xb2SSEL \xc5\x8a" "A", "THING_AERE_OEUVRE_IJSSEL_NGA"},
      {"\xc3\x80\xc3\xbf\xc4\x80\xc5\xbe\xc5\xb8", "AyAzY"},     // both ends of both blocks, and Ÿ
      {"2\xc3\x97" "3\xc3\xb7" "4", "2_3_4"},              // × and ÷ separate words
      {"\xc2\xaa\xc2\xba.x", "x"},                      // and so do ª and º
      {"\xc3\x84\xc3", "Ae"},                            // a character cut short is another byte
      {"\xc1\xb5x", "x"},                                 // an overlong form is no letter
  };
  for (const auto &c : cases) EXPECT_EQ(identifier_of(c.name), c.identifier) << c.name;
}

TEST(CTypeTest, OnlyForIecTypesOfTheirOwnSize) {
  struct {
    const char *type;
    int bits;
    const char *c_type;  // null: none
  } cases[] = {
      {"BOOL", 1, "uint8_t"},   {"BIT", 1, "uint8_t"},     {"BOOL", 8, nullptr},      // a BOOL byte
      {"SINT", 8, "int8_t"},    {"USINT", 8, "uint8_t"},   {"BYTE", 8, "uint8_t"},
      {"USINT", 16, nullptr},   // a mismatch seen in real files
      {"INT", 16, "int16_t"},   {"UINT", 16, "uint16_t"},  {"WORD", 16, "uint16_t"},
      {"DINT", 32, "int32_t"},  {"UDINT", 32, "uint32_t"}, {"DWORD", 32, "uint32_t"},
      {"LINT", 64, "int64_t"},  {"ULINT", 64, "uint64_t"}, {"LWORD", 64, "uint64_t"},
      {"REAL", 32, "float"},    {"LREAL", 64, "double"},   {"REAL", 64, nullptr},
      {"uint", 16, nullptr},    // names are matched as written
      {" UINT", 16, nullptr},
      {"STRING(8)", 64, nullptr},
  };
  for (const auto &c : cases) {
    const char *c_type = c_type_of(c.type, true, c.bits);
    EXPECT_STREQ(c_type, c.c_type) << c.type << " " << c.bits;
  }
  EXPECT_EQ(c_type_of("UINT", false, 16), nullptr) << "no BitSize";
}

variable_list list_of(const std::vector<std::pair<process_variable, std::string>> &variables) {
  variable_list list;
  for (const auto &[variable, name] : variables) {
    list.variables.push_back(variable);
    add_name_entry(&list, name, false, "");
  }
  return list;
}

// Variables of one direction whose identifiers collide get no names, with
// one collision for each identifier; the other direction is apart. A name
// without letters or digits is counted apart.
TEST(NameVariablesTest, CollisionsTakeTheNamesOfAll) {
  variable_list list = list_of({
      {input("a.b", 0, 1), "a.b"},
      {input("a b", 1, 1), "a b"},
      {output("a b", 0, 1), "a b"},
      {input("c", 2, 1), "c"},
      {input("a_b", 3, 1), "a_b"},  // a third one
      {input("...", 4, 1), "..."},
      {output("/", 1, 1), "/"},
      {input("c", 5, 1), "c"},
  });
  name_identifiers names = name_variables(list);
  EXPECT_EQ(names.identifiers, (std::vector<std::string_view>{"", "", "a_b", "", "", "", "", ""}));
  ASSERT_EQ(names.collisions.size(), 2u);
  EXPECT_EQ(names.collisions[0].identifier, "a_b");
  EXPECT_EQ(names.collisions[0].first, 0u);
  EXPECT_EQ(names.collisions[0].second, 1u);
  EXPECT_EQ(names.collisions[0].count, 3u);
  EXPECT_EQ(names.collisions[1].identifier, "c");
  EXPECT_EQ(names.collisions[1].first, 3u);
  EXPECT_EQ(names.collisions[1].second, 7u);
  EXPECT_EQ(names.collisions[1].count, 2u);
  // Their numbers among the inputs, for the warning.
  EXPECT_EQ(names.collisions[1].first_number, 2);
  EXPECT_EQ(names.collisions[1].second_number, 5);
  ASSERT_EQ(names.unnamed.size(), 2u);
  EXPECT_EQ(names.unnamed[0].index, 5u);
  EXPECT_EQ(names.unnamed[0].number, 4);
  EXPECT_EQ(names.unnamed[0].kind, direction::input);
  EXPECT_EQ(names.unnamed[1].index, 6u);
  EXPECT_EQ(names.unnamed[1].number, 1);
  EXPECT_EQ(names.unnamed[1].kind, direction::output);
}

// Names longer than the 63 bytes of the string macro stay apart.
TEST(NameVariablesTest, UsesTheWholeName) {
  std::string stem(70, 'n');
  name_identifiers names = name_variables(list_of({{input(stem, 0, 1), stem + "1"}, {input(stem, 1, 1), stem + "2"}}));
  EXPECT_EQ(names.identifiers, (std::vector<std::string_view>{stem + "1", stem + "2"}));
  EXPECT_TRUE(names.collisions.empty());
}

// Many variables: the first 500 input identifiers are taken twice, each
// output identifier once, though every output name is also an input's.
TEST(NameVariablesTest, ManyVariablesCollideOnlyWithTheirOwnTwin) {
  std::vector<std::pair<process_variable, std::string>> variables;
  for (int i = 0; i < 1500; ++i) {
    const std::string name = "Axis." + std::to_string(i % 1000);
    variables.push_back({input("x", i, 1), name});
    if (i < 1000) variables.push_back({output("x", i, 1), name});
  }
  const name_identifiers names = name_variables(list_of(variables));
  ASSERT_EQ(names.collisions.size(), 500u);
  for (size_t c = 0; c < names.collisions.size(); ++c) {
    const name_collision &collision = names.collisions[c];
    EXPECT_EQ(collision.kind, direction::input);
    EXPECT_EQ(collision.identifier, "Axis_" + std::to_string(c));
    EXPECT_EQ(collision.first, 2 * c);            // input c, before output c
    EXPECT_EQ(collision.second, 2000 + c);        // input 1000 + c
    EXPECT_EQ(collision.first_number, static_cast<int32_t>(c));
    EXPECT_EQ(collision.second_number, static_cast<int32_t>(1000 + c));
    EXPECT_EQ(collision.count, 2u);
  }
  for (size_t i = 0; i < variables.size(); ++i) {
    const bool collided_input = variables[i].first.kind == direction::input &&
                                std::stoi(variables[i].second.substr(5)) < 500;
    EXPECT_EQ(names.identifiers[i], collided_input ? "" : identifier_of(variables[i].second)) << "variable " << i;
  }
}

// The section as written to a stream.
std::string names_section_text(const variable_list &list) {
  char *bytes = nullptr;
  size_t size = 0;
  FILE *memory = open_memstream(&bytes, &size);
  EXPECT_EQ(write_names_section(memory, list, name_variables(list)), 0);
  std::fclose(memory);
  std::string text(bytes, size);
  std::free(bytes);
  return text;
}

TEST(NamesSectionTest, EmptyArgumentsForMissingLengthAndType) {
  variable_list list = list_of({{input("v", 5, -1), "v"}});
  EXPECT_EQ(names_section_text(list),
            "/*by name: ECAT_IN_<id>_OL, ecat_in_<id>, ECAT_IN_<id>_TYPE, ECAT_IN_<id>_CTYPE; OUT/out likewise*/\n"
            "#define ECAT_IN_COUNT 1\n"
            "#define ECAT_IN_v_OL ECAT_IN0_OL\n"
            "#define ecat_in_v ecat_in0\n"
            "#define ECAT_INPUTS(X) \\\n"
            "  X(0, \"v\", 5, , )\n"
            "\n"
            "#define ECAT_OUT_COUNT 0\n"
            "#define ECAT_OUTPUTS(X)\n"
            "\n\n");
}

}  // namespace
