// The section of the header that --slaves adds before the epilogue: every
// slave's identity and ranges, where each variable lies in them, and the
// functions that compare a slave found on the bus with the configuration.
#ifndef PIDEFGEN_WRITER_SLAVES_SECTION_H
#define PIDEFGEN_WRITER_SLAVES_SECTION_H

#include <cstdio>

#include "model/slave_list.h"
#include "model/variable_list.h"
#include "writer/header_naming.h"
#include "writer/slave_layout.h"

// Writes the section of the slaves that layout was made from to file. Returns 0, or the system's error number when
// a write failed.
int write_slaves_section(FILE *file, const variable_list &list, const slave_layout &layout,
                         const header_naming &naming = {});

#endif
