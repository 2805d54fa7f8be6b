// The slash-separated path of the recognised open elements, such as
// /EtherCATConfig/Config/ProcessImage/Inputs/Variable, kept in 64 bytes.
#ifndef PIDEFGEN_READER_ELEMENT_PATH_H
#define PIDEFGEN_READER_ELEMENT_PATH_H

#include <cstdint>
#include <optional>

#include "model/variable_list.h"

enum { element_path_size = 64 };

struct element_path {
  // The path's text ends at the first NUL, or at the end of the field after
  // a refused update. The bytes after the NUL are never cleared: longer
  // earlier paths leave components there that later updates may reach.
  char text[element_path_size];
  // Pushes less pops: the number of components the next push keeps. It
  // changes with every push and pop, refused or not, so in broken documents
  // it can fall out of step with the text, or below zero.
  int32_t depth;
};

// Starts an empty path whose field holds no stray '/'.
void clear_path(element_path *path);

// What became of an update: done, or refused because the path holds fewer
// components than asked to keep, or because the name does not fit.
enum class path_fault : uint8_t { none, too_short, too_long };

// The line that reports a refused update, as pidefgen 1.1 printed it on
// standard output: "path too short...\n" or "path too long!!!\n".
const char *path_fault_message(path_fault fault);

// Changes the 64-byte field: keeps `keep` components and appends name, or,
// without a name, cuts the path after `keep` components. A refused update
// leaves the field's text ended where the scan stopped. Never reads or
// writes outside the field.
path_fault path_update(int keep, char *field, const char *name);

// A push of an element name and a pop of the last one. A pop keeps the
// components of the depth before it is lowered, so the closed element's
// name stays the last component until the next push replaces it. The
// depth changes whatever the update says: a refused one is reported and
// the parse goes on.
path_fault push_element(element_path *path, const char *name);
path_fault pop_element(element_path *path);

// The direction of the Variable whose end is at path: input for
// /EtherCATConfig/Config/ProcessImage/Inputs/Variable, output for the same
// under Outputs, and none for every other path, whose variables the header
// does not list.
std::optional<direction> variable_direction(const element_path &path);

#endif
