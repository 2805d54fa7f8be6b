// Writes the C/C++ header that lists every input and output variable of the
// process image with its name, bit offset and bit length.
#ifndef PIDEFGEN_WRITER_HEADER_WRITER_H
#define PIDEFGEN_WRITER_HEADER_WRITER_H

#include <cstdio>

#include "model/variable_list.h"
#include "writer/header_naming.h"
#include "writer/name_identifiers.h"

// Writes the header for list to an open stream, named as naming says; with
// names, the names section too, after the last group. Returns 0, or the system's error
// number when a write failed.
int write_header(FILE *file, const variable_list &list, const name_identifiers *names = nullptr,
                 const header_naming &naming = {});

// Writes the header as above to a stream opened for writing, and closes
// the stream, also after a failure. Returns 0, or the system's error
// number when a write or the close failed.
int write_and_close_header(FILE *file, const variable_list &list, const name_identifiers *names = nullptr,
                           const header_naming &naming = {});

// Creates or truncates the header file and writes the header as above.
// Returns 0, or the system's error number when the file could not be
// opened, or a write or the close failed.
int write_header_file(const char *path, const variable_list &list, const name_identifiers *names = nullptr,
                      const header_naming &naming = {});

#endif
