// How the configuration is read: what a caller may choose.
#ifndef PIDEFGEN_READER_READ_OPTIONS_H
#define PIDEFGEN_READER_READ_OPTIONS_H

#include <cstdint>

// Most configuration files count BitOffs from the start of the cyclic
// frame's data, 26 bytes (208 bits) before the process image.
constexpr int32_t default_bitoffs_origin = 208;

struct read_options {
  // The BitOffs value that becomes bit offset 0 in the header.
  int32_t bitoffs_origin = default_bitoffs_origin;
  // --names: whether the list keeps the names of each variable, its whole
  // Name and its DataType, for the names section.
  bool with_names = false;
};

#endif
