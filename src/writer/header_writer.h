// Writes the C/C++ header that lists every input and output variable of the
// process image with its name, bit offset and bit length.
#ifndef PIDEFGEN_WRITER_HEADER_WRITER_H
#define PIDEFGEN_WRITER_HEADER_WRITER_H

#include <cstdio>

#include "model/slave_list.h"
#include "model/variable_list.h"
#include "writer/header_naming.h"
#include "writer/name_identifiers.h"
#include "writer/slave_groups.h"
#include "writer/slave_layout.h"
#include "writer/startup_layout.h"

// What a header holds besides the groups, and how it names things.
struct header_content {
  const name_identifiers *names = nullptr;  // the names section (--names)
  bool access = false;                      // the access section (--access); needs names
  const slave_layout *slaves = nullptr;     // the slaves section (--slaves)
  const slave_groups *groups = nullptr;     // the groups section (--groups); needs access and slaves
  const startup_layout *startup = nullptr;  // the startup section (--startup); needs slaves
  header_naming naming;                     // --prefix
  // --self-contained: no ECAT_OFF_LEN objects, so nothing for the including
  // code to define first and nothing unused to warn of; the guard is the
  // naming's own.
  bool self_contained = false;
};

// Writes the header for list to an open stream, with the sections and
// names that content gives. Returns 0, or the system's error number when a
// write failed.
int write_header(FILE *file, const variable_list &list, const header_content &content = {});

// Creates or truncates the header file and writes the header as above.
// Returns 0, or the system's error number when the file could not be
// opened, or a write or the close failed.
int write_header_file(const char *path, const variable_list &list, const header_content &content = {});

#endif
