// The warnings of --startup: start-up fields of a slave that are wrong, and
// variables and PDOs that do not fit each other.
#ifndef PIDEFGEN_DRIVER_STARTUP_REPORTS_H
#define PIDEFGEN_DRIVER_STARTUP_REPORTS_H

#include "driver/run_reports.h"
#include "writer/slave_layout.h"
#include "writer/startup_layout.h"

// A number or flag that is none, a Transition of no known name, Data that
// is not whole hexadecimal bytes, a CoE command without Index or with more
// data than a C literal may hold.
void report_startup_problems(const slave_list &slaves, run_messages *messages);

// Variables in the range of a slave that describes assigned PDOs of their
// direction but lie on no entry, and assigned PDOs whose bits do not add
// up to the ranges' length.
void report_startup_layout(const variable_list &list, const slave_layout &layout, const startup_layout &startup,
                           run_messages *messages);

#endif
