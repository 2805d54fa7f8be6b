// Runs the whole path of a run on a document's bytes and checks what comes
// out: the reader on a file, the same document parsed in other pieces, and
// a header whose every line must parse back to the records it lists.
#ifndef PIDEFGEN_TESTS_FUZZ_WHOLE_RUN_CHECK_H
#define PIDEFGEN_TESTS_FUZZ_WHOLE_RUN_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/variable_record.h"

// Parses size bytes of data with the tool's handlers into the list at head,
// handing them to Expat in pieces of chunk bytes (the last piece final).
// Returns Expat's message after a parse error, else an empty text.
std::string parse_into_list(const char *data, size_t size, size_t chunk, variable_record *head);

// Returns an empty text when every check holds, else what failed.
std::string check_whole_run(const uint8_t *data, size_t size);

// Checks a header text against the list it was written from.
std::string check_header_text(const std::string &header, const variable_record *head);

#endif
