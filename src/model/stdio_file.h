// What every part that opens a file needs: a stdio stream that closes
// itself, and the error number to report after a failed call.
#ifndef PIDEFGEN_MODEL_STDIO_FILE_H
#define PIDEFGEN_MODEL_STDIO_FILE_H

#include <cerrno>
#include <cstddef>
#include <cstdio>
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

#endif
