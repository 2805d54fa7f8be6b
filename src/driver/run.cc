#include "driver/run.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "driver/command_line.h"
#include "driver/file_checks.h"
#include "model/variable_list.h"
#include "reader/config_reader.h"
#include "writer/c_literal.h"
#include "writer/header_writer.h"
#include "writer/variable_names.h"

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

static void warn_left_out(int count, const char *kind, int32_t bitoffs_origin) {
  if (count == 0) return;
  std::fprintf(stderr, "pidefgen: warning: %d %s variable%s left out: BitOffs missing or below %ld%s\n",
               count, kind, count == 1 ? "" : "s", static_cast<long>(bitoffs_origin),
               bitoffs_origin == default_bitoffs_origin
                   ? " (a configuration that counts BitOffs from 0 needs --bitoffs-origin=0)"
                   : "");
}

// Two variables whose names give one identifier get no names.
static void warn_collisions(const variable_list &list, const variable_names &names) {
  for (const name_collision &collision : names.collisions) {
    const bool input = collision.kind == direction::input;
    std::fprintf(stderr,
                 "pidefgen: warning: %s %ld %s and %s %ld %s both give the name %s_%s; neither gets names\n",
                 input ? "input" : "output", static_cast<long>(collision.first_number),
                 c_literal(list.details[collision.first].name).c_str(), input ? "input" : "output",
                 static_cast<long>(collision.second_number), c_literal(list.details[collision.second].name).c_str(),
                 input ? "ECAT_IN" : "ECAT_OUT", collision.identifier.c_str());
  }
}

static int generate(const command_line &line) {
  variable_list list;
  read_result read = read_config_file(line.config_path, line.reading, &list);
  // A run out of memory writes nothing: an existing header stays as it was.
  if (read.status == read_status::out_of_memory) {
    std::fputs(out_of_memory_text, stdout);
    return -1;
  }
  bool succeeded = report_reading(line.config_path, read);
  // Named before the header is opened, so that running out of memory here
  // leaves it alone too.
  const bool with_names = line.reading.keep_details;
  variable_names names;
  if (with_names) names = name_variables(list);
  // The header is written also after a failed read, with what was read.
  if (int error = write_header_file(line.header_path, list, with_names ? &names : nullptr)) {
    std::fprintf(stderr, "pidefgen: cannot write %s: %s\n", line.header_path, std::strerror(error));
    return -1;
  }
  warn_left_out(list.inputs_left_out, "input", line.reading.bitoffs_origin);
  warn_left_out(list.outputs_left_out, "output", line.reading.bitoffs_origin);
  if (with_names) warn_collisions(list, names);
  return succeeded ? 0 : -1;
}

int run_pidefgen(int argc, char **argv) {
  command_line line = parse_command_line(argc, argv);
  switch (line.what) {
    case command::help:
      std::fputs(usage_text, stdout);
      return 0;
    case command::version:
      std::printf("pidefgen %s\n", PIDEFGEN_VERSION);
      return 0;
    case command::unknown:
      std::fprintf(stderr, "pidefgen: %s\n", line.error.c_str());
      std::fputs(usage_text, stdout);
      return -1;
    case command::invalid:
      std::fprintf(stderr, "pidefgen: %s\n", line.error.c_str());
      return -1;
    case command::usage:
      // Kept from pidefgen 1.1: status -1 (255) after the usage text.
      std::fputs(usage_text, stdout);
      return -1;
    case command::generate:
      break;
  }
  if (names_same_file(line.config_path, line.header_path)) {
    std::fprintf(stderr, "pidefgen: %s: the header would overwrite the configuration file\n",
                 line.header_path);
    return -1;
  }
  // Swapped arguments would otherwise turn the configuration into a header.
  if (looks_like_xml(line.header_path)) {
    std::fprintf(stderr, "pidefgen: %s: refusing to overwrite a file that looks like XML\n",
                 line.header_path);
    return -1;
  }
  try {
    return generate(line);
  } catch (const std::bad_alloc &) {
    std::fputs(out_of_memory_text, stdout);
    return -1;
  }
}
