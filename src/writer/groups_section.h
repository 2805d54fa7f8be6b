// The section of the header that --groups adds after the slaves section:
// each group of alike slaves, its slaves and members, and functions that
// read and write a member of slave i of a group, or of one slave's data.
#ifndef PIDEFGEN_WRITER_GROUPS_SECTION_H
#define PIDEFGEN_WRITER_GROUPS_SECTION_H

#include <cstdio>

#include "model/variable_list.h"
#include "writer/header_naming.h"
#include "writer/slave_groups.h"
#include "writer/slave_layout.h"

// Writes the section of the groups found among the slaves of layout. It
// uses the helpers of the access section and the direction macros of the
// slaves section, which stand before it. Every name it uses besides its
// macros and functions starts with <prefix>_pi_. Returns 0, or the
// system's error number when a write failed.
int write_groups_section(FILE *file, const variable_list &list, const slave_layout &layout,
                         const slave_groups &groups, const header_naming &naming);

#endif
