// The section of the header that --startup adds after the slaves (and
// groups) section: each slave's sync managers, assigned PDOs and their
// entries, CoE start-up commands and distributed clocks, each variable's
// object, and ecat_slave_startup(), which hands a slave's commands for one
// transition to a master's SDO download.
#ifndef PIDEFGEN_WRITER_STARTUP_SECTION_H
#define PIDEFGEN_WRITER_STARTUP_SECTION_H

#include <cstdio>

#include "model/variable_list.h"
#include "writer/header_naming.h"
#include "writer/name_identifiers.h"
#include "writer/slave_layout.h"
#include "writer/startup_layout.h"

// Writes the section for the slaves of layout, read with --startup, and
// the PDO layout made of them. With names, each named variable's object is
// given by its name too. It uses the direction macros and ECAT_SLAVE_COUNT
// of the slaves section. Returns 0, or the system's error number when a
// write failed.
int write_startup_section(FILE *file, const variable_list &list, const slave_layout &layout,
                          const startup_layout &startup, const name_identifiers *names, const header_naming &naming);

#endif
