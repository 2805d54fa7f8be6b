#include "reader/config_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

XML_Parser create_config_parser(parse_context *context) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (parser == nullptr) exit_out_of_memory();
  XML_SetUserData(parser, context);
  XML_SetElementHandler(parser, handle_start_element, handle_end_element);
  XML_SetCharacterDataHandler(parser, handle_character_data);
  return parser;
}

static int error_number_or_eio() { return errno != 0 ? errno : EIO; }

// Feeds the open file to the parser until its end, a read error or a parse
// error; returns the reader's result.
static int parse_file(FILE *file, XML_Parser parser, const parse_context *context,
                      read_report *report) {
  char buffer[read_chunk_size];
  for (;;) {
    errno = 0;
    size_t count = std::fread(buffer, 1, sizeof buffer, file);
    if (count < sizeof buffer && std::ferror(file)) {
      // A cut document would otherwise be blamed on its syntax.
      report->status = read_status::read_failed;
      report->error_number = error_number_or_eio();
      return -report->error_number;
    }
    int is_final = count < sizeof buffer;
    if (XML_Parse(parser, buffer, static_cast<int>(count), is_final) == XML_STATUS_ERROR) {
      XML_Error code = XML_GetErrorCode(parser);
      if (code == XML_ERROR_NO_MEMORY) exit_out_of_memory();
      report->status = read_status::parse_failed;
      report->parse_message = XML_ErrorString(code);
      report->parse_line = XML_GetCurrentLineNumber(parser);
      return 1;
    }
    if (is_final) {
      report->status = read_status::complete;
      return context->record_count;
    }
  }
}

int read_config_file(const char *path, variable_record *head, read_report *report) {
  *report = read_report{};
  parse_context context;
  variable_record scratch;
  begin_parse(&context, head, &scratch);
  XML_Parser parser = create_config_parser(&context);

  // Judged by the stream, not by errno, which may be stale. Read-only:
  // the reader never writes the configuration.
  errno = 0;
  FILE *file = std::fopen(path, "rb");
  if (file == nullptr) {
    report->status = read_status::open_failed;
    report->error_number = error_number_or_eio();
    XML_ParserFree(parser);
    return -report->error_number;
  }
  clear_record(&scratch);
  int result = parse_file(file, parser, &context, report);
  report->process_image_seen = context.process_image_seen != 0;
  // A variable still open at an error is dropped, with its comment.
  std::free(scratch.comment);
  XML_ParserFree(parser);
  std::fclose(file);
  return result;
}
