// Checks of the two paths before anything is written.
#ifndef PIDEFGEN_DRIVER_FILE_CHECKS_H
#define PIDEFGEN_DRIVER_FILE_CHECKS_H

// True when both paths name one existing file, however they are spelled.
bool names_same_file(const char *first, const char *second);

// True when path names a regular file whose first byte other than white space,
// after an optional UTF-8 byte order mark, is '<': every XML file starts
// so, and no C or C++ header does. False for a missing or empty file, or
// one that cannot be read.
bool looks_like_xml(const char *path);

#endif
