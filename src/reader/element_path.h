// The slash-separated path of the recognised open elements, such as
// /EtherCATConfig/Config/ProcessImage/Inputs/Variable, kept in 64 bytes.
#ifndef PIDEFGEN_READER_ELEMENT_PATH_H
#define PIDEFGEN_READER_ELEMENT_PATH_H

#include <cstdint>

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

// Changes the 64-byte field: keeps `keep` components and appends name, or,
// without a name, cuts the path after `keep` components. Returns 0, or -1
// after printing "path too long!!!" or "path too short..." on standard
// output. Never reads or writes outside the field.
int path_update(int keep, char *field, const char *name);

// A push of an element name and a pop of the last one. A pop keeps the
// components of the depth before it is lowered, so the closed element's
// name stays the last component until the next push replaces it.
void push_element(element_path *path, const char *name);
void pop_element(element_path *path);

// Whether the path's text is exactly the given text.
bool path_is(const element_path &path, const char *text);

#endif
