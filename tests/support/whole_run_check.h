// Runs the whole path of a run on a document's bytes and checks what comes
// out: the reader on a file, the same document parsed in other pieces, and
// a header whose every line must parse back to the variables it lists.
#ifndef PIDEFGEN_TESTS_SUPPORT_WHOLE_RUN_CHECK_H
#define PIDEFGEN_TESTS_SUPPORT_WHOLE_RUN_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/slave_list.h"
#include "model/variable_list.h"

// The fixed text before the first group and after the last, byte for
// byte; tests/data/empty.h is the two together.
extern const char header_prologue[];
extern const char header_epilogue[];

// A slave's fields as one line to compare: name|present|six values|ranges.
std::string slave_summary(const configured_slave &slave);

// Every slave's summary, every problem and the ranges left out, to compare.
std::string describe_slaves(const slave_list &slaves);

// The same of what --startup reads of one slave.
std::string startup_summary(const slave_startup &startup);

// Returns an empty text when every check holds, else what failed.
std::string check_whole_run(const uint8_t *data, size_t size);

// Checks a header text against the list it was written from, with or
// without a names section.
std::string check_header_text(const std::string &header, const variable_list &list, bool names);

#endif
