// Includes the header that pidefgen_generate() makes from the example
// configuration at build time, as an application would.
#include <gtest/gtest.h>

#include <string>

struct ECAT_OFF_LEN {
  int bit_offset;
  int bit_length;
};

#include "network.h"

namespace {

TEST(GeneratedHeaderTest, ListsTheExampleNetwork) {
  EXPECT_EQ(std::string(ECAT_IN2), "Servo Drive.Status word");
  EXPECT_EQ(ecat_in2.bit_offset, 16);
  EXPECT_EQ(ecat_in2.bit_length, 16);
  constexpr ECAT_OFF_LEN target_position = ECAT_OUT2_OL;
  static_assert(target_position.bit_offset == 32 && target_position.bit_length == 32,
                "the _OL macros are constant expressions");
  EXPECT_EQ(std::string(ECAT_OUT2), "Servo Drive.Target position");
#ifdef ECAT_IN4
  ADD_FAILURE() << "the example has four inputs";
#endif
}

}  // namespace
