// The values under a Slave that --startup reads: what opening a sync
// manager, a PDO, an entry or a start-up command begins, and what the text
// of each kept element sets. The start-up capture decides which element is
// which and calls these.
#ifndef PIDEFGEN_READER_STARTUP_FIELDS_H
#define PIDEFGEN_READER_STARTUP_FIELDS_H

#include <cstddef>
#include <cstdint>

#include "reader/startup_capture.h"

// Begins the record an element opens: a sync manager, a PDO, an entry, a
// CoE or register command, the clock. Problems are added to the slave list.
// Returns the kind, or other for a PDO or entry past the most a slave
// has, which is left out with all it holds.
startup_element begin_startup_record(startup_reading *reading, startup_element kind, const char *name,
                                     const char **attributes);

// The text of a kept element, set where it belongs.
void end_startup_field(startup_reading *reading, startup_element kind, startup_leaf field, const char *text,
                       size_t length, bool cut);

// The end of a PDO or an entry: its texts are kept.
void end_pdo(startup_reading *reading);
void end_entry(startup_reading *reading);
// The end of a CoE command: kept when it has an Index and whole bytes of
// data, not too many of them; else left out with a problem.
void end_coe_command(startup_reading *reading);
// The end of a register command: the first at 0x0980 on the way from
// PRE-OP to SAFE-OP that writes two bytes gives the activation word.
void end_register_command(startup_reading *reading);

// The hexadecimal digit's value, or -1.
int hex_value(char c);

#endif
