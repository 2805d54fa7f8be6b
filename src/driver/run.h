// The run of the tool: the command line check, the reading of the
// configuration and the writing of the header.
#ifndef PIDEFGEN_DRIVER_RUN_H
#define PIDEFGEN_DRIVER_RUN_H

extern const char usage_text[];

// True when both paths name one existing file, however they are spelled.
bool names_same_file(const char *first, const char *second);

// Runs the tool on the argument vector and returns the exit status: 0 when
// the configuration was read to its end and the header written, -1 for
// every failure. Prints every message of the run.
int run_pidefgen(int argc, char **argv);

#endif
