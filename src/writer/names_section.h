// The section of the header that --names adds after the last group: each
// variable by its name and type, the counts, and a list of all variables.
#ifndef PIDEFGEN_WRITER_NAMES_SECTION_H
#define PIDEFGEN_WRITER_NAMES_SECTION_H

#include <cstdio>

#include "model/variable_list.h"
#include "writer/header_naming.h"
#include "writer/name_identifiers.h"

// Writes the section for a list read with names, as it is formatted, to
// file. Every line is a macro, so nothing in it can be unused. Without
// objects, a self-contained header has no ecat_in_<id> aliases of them.
// Returns 0, or the system's error number when a write failed.
int write_names_section(FILE *file, const variable_list &list, const name_identifiers &names,
                        const header_naming &naming = {}, bool self_contained = false);

#endif
