#include "model/stdio_file.h"

#include <new>

#ifdef _WIN32
#include <share.h>
#endif

FILE *open_output_file(const char *path, bool text) {
#ifdef _WIN32
  // Other programs may read and write the file while it is written.
  return _fsopen(path, text ? "w+" : "w+b", _SH_DENYNO);
#else
  (void)text;
  return std::fopen(path, "w+");
#endif
}

enum { stream_buffer_size = 1 << 16 };

int write_and_close(FILE *file, const output_writing &write) {
  // One write per 64 KB rather than per 4 KB for large outputs; without
  // the memory, the stream's own buffer does. Declared first, it outlives
  // the stream, also when an exception closes the stream.
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[stream_buffer_size]);
  stdio_file owned(file);
  if (buffer != nullptr) std::setvbuf(file, buffer.get(), _IOFBF, stream_buffer_size);
  int error = write(file);
  // Buffered writes fail late: the close flushes them and must succeed too.
  errno = 0;
  if (std::fclose(owned.release()) != 0 && error == 0) error = error_number_or_eio();
  return error;
}
