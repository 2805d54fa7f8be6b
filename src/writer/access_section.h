// The section that --access adds after the names section: a typed get and
// set function for every named variable of 1 to 64 bits, and the size of
// each process image.
#ifndef PIDEFGEN_WRITER_ACCESS_SECTION_H
#define PIDEFGEN_WRITER_ACCESS_SECTION_H

#include <cstdio>

#include "model/variable_list.h"
#include "writer/header_naming.h"
#include "writer/name_identifiers.h"

// Writes the section for a list read with names. Every name it uses
// besides the functions and the two image sizes starts with <prefix>_pi_
// or <PREFIX>_PI_. Returns 0, or the system's error number when a write
// failed.
int write_access_section(FILE *file, const variable_list &list, const name_identifiers &names,
                         const header_naming &naming);

#endif
