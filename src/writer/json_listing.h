// The listing as JSON (--format=json): one object, one variable, slave or
// warning per line, written as it goes.
#ifndef PIDEFGEN_WRITER_JSON_LISTING_H
#define PIDEFGEN_WRITER_JSON_LISTING_H

#include <cstdio>

#include "writer/listing.h"

// The number in the output's "format" key: it grows when a key changes its
// meaning or goes, not when one is added.
constexpr int json_listing_format = 1;

// Writes the listing; returns 0, or the system's error number when a write
// failed.
int write_json_listing(FILE *file, const listing &facts);

#endif
