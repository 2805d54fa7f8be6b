/*
 * Defines the transition names; a name's position is its mask bit, so PS is bit 1.
 */
#include "model/slave_startup.h"

const char *const transition_names[transition_count] = {"IP", "PS", "PI", "SP", "SO", "SI", "OS",
                                                       "OP", "OI", "IB", "BI", "II", "PP", "SS"};
