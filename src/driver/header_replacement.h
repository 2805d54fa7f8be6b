// Writing the header so that no failure leaves a part of it behind, for
// --strict: a build, and a compiler running beside it, sees the old header
// or the whole new one, never a half-written or empty one. The JSON and
// CSV outputs are always written this way: a part of one would look
// complete to the tools that read it.
#ifndef PIDEFGEN_DRIVER_HEADER_REPLACEMENT_H
#define PIDEFGEN_DRIVER_HEADER_REPLACEMENT_H

#include "model/stdio_file.h"

// When path names a regular file or nothing yet, writes the output with
// write, as text or as bytes (see open_output_file()), to a temporary file
// in the same folder and renames it over the file once it is complete; a
// symbolic link is followed to the file it names. A file that already
// holds exactly these bytes is not replaced: its time stamp, inode and
// mode stay, and the temporary file is removed. The temporary file is
// removed after every failure, and when SIGINT, SIGTERM or SIGHUP ends the
// process. A new file gets the mode that a created file gets; a replaced
// one keeps its mode. Any other path, such as a
// device or a pipe, is written directly: renaming over it would replace
// the device itself. Returns 0, or the system's error number.
int replace_output_file(const char *path, const output_writing &write, bool text);

#endif
