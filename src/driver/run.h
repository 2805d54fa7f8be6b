// The run of the tool: the command line, the reading of the configuration
// and the writing of the header. The only place that prints run messages
// and decides the exit status.
#ifndef PIDEFGEN_DRIVER_RUN_H
#define PIDEFGEN_DRIVER_RUN_H

// Runs the tool on the argument vector and returns the exit status: 0 when
// the configuration was read to its end and the header written, -1 for
// every failure.
int run_pidefgen(int argc, char **argv);

#endif
