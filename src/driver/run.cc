#include "driver/run.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "model/variable_list.h"
#include "reader/config_reader.h"
#include "writer/header_writer.h"

// Kept from pidefgen 1.1: the usage text, byte for byte, on standard output.
static const char usage_text[] =
    " pidefgen v1.1 Q.Varn\n"
    "  usage: pidefgen <xmlfile.xml> <headerfile.h>\n"
    "        generates a C/C++-headerfile name <headerfile>.h \n"
    "        out of the <xmlfile.xml> \n"
    "        in which the EtherCAT Input/Output Variablenames\n"
    "        are listed as #defines\n";

// Kept from pidefgen 1.1: the out-of-memory message on standard output.
static const char out_of_memory_text[] = "new alloc space error no room!!!\n";

// True when both paths name one existing file, however they are spelled.
static bool names_same_file(const char *first, const char *second) {
  std::error_code error;
  return std::filesystem::equivalent(first, second, error) && !error;
}

// Prints what went wrong while reading; returns false when the run failed.
static bool report_reading(const char *config_path, const read_result &read) {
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
      // Kept from pidefgen 1.1: Expat's message and the line, without prefix.
      std::fprintf(stderr, "%s at line %lu\n", read.parse_message, read.parse_line);
      return false;
    case read_status::out_of_memory:
      break;
  }
  return false;
}

static void warn_left_out(int count, const char *kind) {
  if (count == 0) return;
  std::fprintf(stderr, "pidefgen: warning: %d %s variable%s left out: BitOffs missing or below 208\n",
               count, kind, count == 1 ? "" : "s");
}

static int generate(const char *config_path, const char *header_path) {
  variable_list list;
  read_result read = read_config_file(config_path, &list);
  // A run out of memory writes nothing: an existing header stays as it was.
  if (read.status == read_status::out_of_memory) {
    std::fputs(out_of_memory_text, stdout);
    return -1;
  }
  bool succeeded = report_reading(config_path, read);
  // The header is written also after a failed read, with what was read.
  if (int error = write_header_file(header_path, list)) {
    std::fprintf(stderr, "pidefgen: cannot write %s: %s\n", header_path, std::strerror(error));
    return -1;
  }
  warn_left_out(list.inputs_left_out, "input");
  warn_left_out(list.outputs_left_out, "output");
  return succeeded ? 0 : -1;
}

int run_pidefgen(int argc, char **argv) {
  if (argc != 3) {
    // Kept from pidefgen 1.1: status -1 (255) after the usage text.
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
  try {
    return generate(config_path, header_path);
  } catch (const std::bad_alloc &) {
    std::fputs(out_of_memory_text, stdout);
    return -1;
  }
}
