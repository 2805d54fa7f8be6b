// The listing's variables as CSV (--format=csv): RFC 4180, except that
// records end in LF; UTF-8 without a byte order mark.
#ifndef PIDEFGEN_WRITER_CSV_LISTING_H
#define PIDEFGEN_WRITER_CSV_LISTING_H

#include <cstdio>

#include "writer/listing.h"

// The header row, the columns in order.
extern const char csv_columns[];

// Writes a header row and one row per variable, inputs first; a missing
// field is an empty cell. Returns 0, or the system's error number when a
// write failed.
int write_csv_listing(FILE *file, const listing &facts);

#endif
