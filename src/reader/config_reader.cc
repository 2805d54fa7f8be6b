#include "reader/config_reader.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "model/stdio_file.h"
#include "reader/parse_context.h"
#include "reader/slave_capture.h"

namespace {

struct parser_free {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// One parse: the parser and the state its handlers share.
struct document_parse {
  std::unique_ptr<XML_ParserStruct, parser_free> parser;
  parse_context context;
};

// Creates the parser; false when there is no memory for it.
bool start_parse(document_parse *parse, const read_options &options, variable_list *list, slave_list *slaves) {
  parse->parser.reset(XML_ParserCreate(nullptr));
  if (parse->parser == nullptr) return false;
  XML_Parser parser = parse->parser.get();
  begin_parse(&parse->context, parser, options, list, slaves);
  XML_SetUserData(parser, &parse->context);
  if (slaves != nullptr) {
    XML_SetElementHandler(parser, handle_start_element_with_slaves, handle_end_element_with_slaves);
    XML_SetCharacterDataHandler(parser, handle_character_data_with_slaves);
  } else {
    XML_SetElementHandler(parser, handle_start_element, handle_end_element);
    XML_SetCharacterDataHandler(parser, handle_character_data);
  }
  return true;
}

// Judges what the parser said of a piece. Returns false when the parse
// ended at an error, which result then holds.
bool piece_parsed(document_parse *parse, enum XML_Status status, read_result *result) {
  XML_Parser parser = parse->parser.get();
  if (parse->context.out_of_memory) {
    result->status = read_status::out_of_memory;
    return false;
  }
  if (status != XML_STATUS_ERROR) return true;
  XML_Error code = XML_GetErrorCode(parser);
  if (code == XML_ERROR_NO_MEMORY) {
    result->status = read_status::out_of_memory;
    return false;
  }
  result->status = read_status::parse_failed;
  result->parse_message = XML_ErrorString(code);
  const text_position at = current_position(parse->context);
  result->parse_line = at.line;
  result->parse_column = at.column;
  return false;
}

// Hands one piece to the parser, which copies it.
bool parse_piece(document_parse *parse, const char *data, size_t size, bool is_final, read_result *result) {
  return piece_parsed(parse, XML_Parse(parse->parser.get(), data, static_cast<int>(size), is_final), result);
}

// The result, with what the handlers noted of the document however the
// reading ended.
read_result finish(document_parse *parse, read_result result) {
  end_slaves(&parse->context.slaves);
  result.process_image_seen = parse->context.process_image_seen;
  result.root_name = std::move(parse->context.root_name);
  result.path_notices = std::move(parse->context.path_notices);
  result.path_notice_count = parse->context.path_notice_count;
  return result;
}

}  // namespace

read_result read_config_file(const char *path, const read_options &options, variable_list *list,
                             slave_list *slaves) {
  read_result result;
  document_parse parse;
  if (!start_parse(&parse, options, list, slaves)) {
    result.status = read_status::out_of_memory;
    return result;
  }
  // Judged by the stream, not by errno, which may be stale. Read-only: the
  // reader never writes the configuration.
  errno = 0;
  stdio_file file(std::fopen(path, "rb"));
  if (file == nullptr) {
    result.status = read_status::open_failed;
    result.error_number = error_number_or_eio();
    return finish(&parse, result);
  }
  // Read straight into the parser's own buffer: no copy, and no buffer of
  // the reader's.
  XML_Parser parser = parse.parser.get();
  for (;;) {
    void *buffer = XML_GetBuffer(parser, read_chunk_size);
    if (buffer == nullptr) {
      result.status = read_status::out_of_memory;
      return finish(&parse, result);
    }
    errno = 0;
    size_t count = std::fread(buffer, 1, read_chunk_size, file.get());
    if (count < read_chunk_size && std::ferror(file.get())) {
      // A cut document would otherwise be blamed on its syntax.
      result.status = read_status::read_failed;
      result.error_number = error_number_or_eio();
      return finish(&parse, result);
    }
    bool is_final = count < read_chunk_size;
    enum XML_Status status = XML_ParseBuffer(parser, static_cast<int>(count), is_final);
    if (!piece_parsed(&parse, status, &result) || is_final) return finish(&parse, result);
  }
}

read_result read_config_text(const char *text, size_t size, size_t piece_size, const read_options &options,
                             variable_list *list, slave_list *slaves) {
  read_result result;
  document_parse parse;
  if (!start_parse(&parse, options, list, slaves)) {
    result.status = read_status::out_of_memory;
    return result;
  }
  if (piece_size == 0 || piece_size > size) piece_size = size;
  size_t at = 0;
  for (;;) {
    size_t piece = size - at < piece_size ? size - at : piece_size;
    bool is_final = at + piece == size;
    if (!parse_piece(&parse, text + at, piece, is_final, &result) || is_final) return finish(&parse, result);
    at += piece;
  }
}
