// What every part that opens a file needs: a stdio stream that closes
// itself, and the error number to report after a failed call.
#ifndef PIDEFGEN_MODEL_STDIO_FILE_H
#define PIDEFGEN_MODEL_STDIO_FILE_H

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>

struct file_close {
  void operator()(FILE *file) const { std::fclose(file); }
};

// A stream closed when it goes out of scope, whose close is not checked:
// for reading, or after a failure. A written file's close is checked by
// releasing it and calling fclose.
using stdio_file = std::unique_ptr<FILE, file_close>;

// errno after a failed call, or EIO when the call failed without setting
// it; set errno to 0 before the call.
inline int error_number_or_eio() { return errno != 0 ? errno : EIO; }

// Writes all length bytes to file; returns 0, or the system's error number.
inline int write_all(FILE *file, const void *bytes, size_t length) {
  errno = 0;
  if (std::fwrite(bytes, 1, length, file) == length) return 0;
  return error_number_or_eio();
}

// Writes a whole output to an open stream; returns 0, or the system's error
// number when a write failed.
using output_writing = std::function<int(FILE *)>;

// Creates or truncates the file for writing: as text, whose line ends
// become CR LF on Windows, or as bytes, written as they are everywhere.
// Returns null with errno set after a failure.
FILE *open_output_file(const char *path, bool text);

// Writes with write to a stream opened for writing, through a 64 KB buffer,
// and closes the stream, also after a failure. Returns 0, or the system's
// error number when a write or the close failed.
int write_and_close(FILE *file, const output_writing &write);

#endif
