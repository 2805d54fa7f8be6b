// The section of the header that --names adds after the last group: each
// variable by its name and type, the counts, and a list of all variables.
#ifndef PIDEFGEN_WRITER_NAMES_SECTION_H
#define PIDEFGEN_WRITER_NAMES_SECTION_H

#include <string>

#include "model/variable_list.h"
#include "writer/header_naming.h"
#include "writer/name_identifiers.h"

// The section's text for a list read with names. Every line is a
// macro, so nothing in it can be unused.
std::string names_section(const variable_list &list, const name_identifiers &names,
                          const header_naming &naming = {});

#endif
