#include "driver/run.h"

#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "driver/variable_record.h"
#include "reader/config_reader.h"
#include "writer/header_writer.h"

const char usage_text[] =
    " pidefgen v1.1 Q.Varn\n"
    "  usage: pidefgen <xmlfile.xml> <headerfile.h>\n"
    "        generates a C/C++-headerfile name <headerfile>.h \n"
    "        out of the <xmlfile.xml> \n"
    "        in which the EtherCAT Input/Output Variablenames\n"
    "        are listed as #defines\n";

#ifdef _WIN32
static bool file_identity(const char *path, BY_HANDLE_FILE_INFORMATION *info) {
  HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool known = GetFileInformationByHandle(handle, info) != 0;
  CloseHandle(handle);
  return known;
}

bool names_same_file(const char *first, const char *second) {
  BY_HANDLE_FILE_INFORMATION a, b;
  if (!file_identity(first, &a) || !file_identity(second, &b)) return false;
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}
#else
bool names_same_file(const char *first, const char *second) {
  struct stat a, b;
  if (stat(first, &a) != 0 || stat(second, &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
#endif

// Prints what went wrong while reading; returns false when the run failed.
static bool report_reading(const char *config_path, const read_report &read) {
  switch (read.status) {
    case read_status::complete:
      if (!read.process_image_seen)
        std::fprintf(stderr, "pidefgen: warning: no process image found in %s\n", config_path);
      return true;
    case read_status::open_failed:
      std::fprintf(stderr, "pidefgen: cannot open %s: %s\n", config_path,
                   std::strerror(read.error_number));
      return false;
    case read_status::read_failed:
      std::fprintf(stderr, "pidefgen: cannot read %s: %s\n", config_path,
                   std::strerror(read.error_number));
      return false;
    case read_status::parse_failed:
      std::fprintf(stderr, "%s at line %lu\n", read.parse_message, read.parse_line);
      return false;
  }
  return false;
}

static void warn_left_out(int count, const char *kind) {
  if (count == 0) return;
  std::fprintf(stderr, "pidefgen: warning: %d %s variable%s left out: BitOffs missing or below 208\n",
               count, kind, count == 1 ? "" : "s");
}

int run_pidefgen(int argc, char **argv) {
  if (argc != 3) {
    std::fputs(usage_text, stdout);
    return -1;
  }
  const char *config_path = argv[1];
  const char *header_path = argv[2];
  if (names_same_file(config_path, header_path)) {
    std::fprintf(stderr, "pidefgen: %s: the header would overwrite the configuration file\n",
                 header_path);
    return -1;
  }

  variable_record head;
  read_report read;
  read_config_file(config_path, &head, &read);
  bool succeeded = report_reading(config_path, read);

  // The header is written also after a failed read, with what was read.
  write_report written;
  if (write_header_file(header_path, &head, &written) != 0) {
    std::fprintf(stderr, "pidefgen: cannot write %s: %s\n", header_path,
                 std::strerror(written.error_number));
    succeeded = false;
  } else {
    warn_left_out(written.inputs_left_out, "input");
    warn_left_out(written.outputs_left_out, "output");
  }
  release_list(&head);
  return succeeded ? 0 : -1;
}
