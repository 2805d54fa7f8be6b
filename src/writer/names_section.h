// The section of the header that --names adds after the last group: each
// variable by its name and type, the counts, and a list of all variables.
#ifndef PIDEFGEN_WRITER_NAMES_SECTION_H
#define PIDEFGEN_WRITER_NAMES_SECTION_H

#include <string>

#include "model/variable_list.h"
#include "writer/variable_names.h"

// The section's text for a list read with its details. Every line is a
// macro, so nothing in it can be unused.
std::string names_section(const variable_list &list, const variable_names &names);

#endif
