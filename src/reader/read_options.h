// How the configuration is read: what a caller may choose.
#ifndef PIDEFGEN_READER_READ_OPTIONS_H
#define PIDEFGEN_READER_READ_OPTIONS_H

#include <cstdint>

#include "reader/element_path.h"

// Most configuration files count BitOffs from the start of the cyclic
// frame's data, 26 bytes (208 bits) before the process image.
constexpr int32_t default_bitoffs_origin = 208;

struct read_options {
  // The BitOffs value that becomes bit offset 0 in the header.
  int32_t bitoffs_origin = default_bitoffs_origin;
  // --names: whether the list keeps the names of each variable, its whole
  // Name and its DataType, for the names section.
  bool with_names = false;
  // --startup: with the slaves, what a master applies to each on its way to
  // SAFE-OP.
  bool with_startup = false;
  // Called at once, in document order, for every element nested deeper
  // than the element path can follow, so that a caller can report each one
  // without the reader keeping them all; may be null.
  void (*path_fault_seen)(void *context, path_fault fault) = nullptr;
  void *path_fault_context = nullptr;
};

#endif
