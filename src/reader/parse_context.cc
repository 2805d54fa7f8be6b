#include "reader/parse_context.h"

#include <cstdio>
#include <cstring>

#include "reader/field_capture.h"

void begin_parse(parse_context *context, variable_record *head, variable_record *scratch) {
  std::memset(context, 0, sizeof *context);
  context->list_tail = head;
  clear_record(head);
  context->scratch_record = scratch;
  // The whole path field starts as NULs: path_update may read past the
  // terminator, and its scan must find no stray '/' there.
  std::memset(scratch->element_path, 0, sizeof scratch->element_path);
  clear_record(scratch);
}

int path_update(int keep, char *path, const char *name) {
  const int last = element_path_size - 1;
  // Turn the terminator into a separator after the last component.
  for (int i = 0; i <= last; ++i) {
    if (path[i] == '\0') {
      path[i] = '/';
      break;
    }
  }
  const int name_length = name != nullptr ? static_cast<int>(strnlen(name, element_path_size)) : 0;
  int cursor = 0;
  for (int step = 0; step < keep; ++step) {
    // The scan passes NUL bytes: leftovers of longer earlier paths count.
    int next = cursor + 1;
    while (next <= last && path[next] != '/') ++next;
    if (next > last) {
      std::printf("path too short...\n");
      return -1;
    }
    cursor = next;
    if (name != nullptr && cursor + name_length + 1 > last) {
      std::printf("path too long!!!\n");
      return -1;
    }
  }
  if (name == nullptr) {
    path[cursor] = '\0';
    return 0;
  }
  // The handlers push names of at most 14 bytes, which always fit at the
  // root; a longer name must still not leave the field.
  if (cursor + name_length + 1 > last) {
    std::printf("path too long!!!\n");
    return -1;
  }
  std::memcpy(path + cursor + 1, name, static_cast<size_t>(name_length));
  int end = cursor + 1 + name_length;
  path[end] = '\0';
  if (end + 1 <= last) path[end + 1] = '\0';
  return 0;
}

// path_depth changes whatever path_update says: a refused update has
// printed its message and the parse goes on.
static void push_path(parse_context *context, const char *name) {
  path_update(context->path_depth, context->scratch_record->element_path, name);
  ++context->path_depth;
}

static void pop_path(parse_context *context) {
  path_update(context->path_depth, context->scratch_record->element_path, nullptr);
  --context->path_depth;
}

static bool is(const char *name, const char *expected) { return std::strcmp(name, expected) == 0; }

void handle_start_element(void *user_data, const char *name, const char ** /*attributes*/) {
  auto *context = static_cast<parse_context *>(user_data);
  context->text_buffer[0] = '\0';
  if (is(name, "EtherCATConfig")) {
    push_path(context, name);
    context->nesting_level = 1;
    return;
  }
  if (context->nesting_level == 1 && is(name, "Config")) {
    context->nesting_level = 2;
    push_path(context, name);
    return;
  }
  if (context->nesting_level == 2 && is(name, "ProcessImage")) {
    push_path(context, name);
    context->nesting_level = 3;
    context->process_image_seen = 1;
    return;
  }
  if (context->nesting_level != 3) return;

  if (is(name, "Inputs") || is(name, "Outputs")) {
    context->in_inputs_outputs = 1;
    push_path(context, name);
  }
  if (context->in_inputs_outputs == 1 && is(name, "Variable")) {
    context->in_variable = 1;
    push_path(context, name);
  }
  if (context->in_inputs_outputs == 1 && is(name, "ByteSize")) {
    context->in_byte_size = 1;
    push_path(context, name);
  }
  if (context->in_variable == 1) {
    if (is(name, "Name")) context->in_name = 1;
    if (is(name, "DataType")) context->in_data_type = 1;
    if (is(name, "BitSize")) context->in_bit_size = 1;
    if (is(name, "BitOffs")) context->in_bit_offs = 1;
    if (is(name, "Comment")) context->in_comment = 1;
  }
}

// The field elements of a Variable, in the order their end tags are tested.
struct field_element {
  const char *name;
  int32_t parse_context::*flag;
  variable_field field;
};

static const field_element field_elements[] = {
    {"Name", &parse_context::in_name, variable_field::name},
    {"DataType", &parse_context::in_data_type, variable_field::data_type},
    {"BitSize", &parse_context::in_bit_size, variable_field::bit_size},
    {"BitOffs", &parse_context::in_bit_offs, variable_field::bit_offs},
    {"Comment", &parse_context::in_comment, variable_field::comment},
};

void handle_end_element(void *user_data, const char *name) {
  auto *context = static_cast<parse_context *>(user_data);
  if (context->nesting_level == 3 && is(name, "ProcessImage")) {
    context->nesting_level = 2;
    pop_path(context);
    return;
  }
  if (context->nesting_level == 2 && is(name, "Config")) {
    context->nesting_level = 1;
    pop_path(context);
    return;
  }
  if (is(name, "EtherCATConfig")) {
    context->nesting_level = 0;
    pop_path(context);
    return;
  }
  if (context->nesting_level != 3) return;

  if (is(name, "Inputs") || is(name, "Outputs")) {
    context->in_inputs_outputs = 0;
    pop_path(context);
  }
  if (is(name, "Variable")) {
    context->in_variable = 0;
    commit_scratch_record(context);
    pop_path(context);
  }
  if (context->in_byte_size == 1 && is(name, "ByteSize")) {
    context->in_byte_size = 0;
    capture_byte_size(context);
    commit_scratch_record(context);
    pop_path(context);
  }
  for (const field_element &element : field_elements) {
    if (context->*element.flag == 1 && context->in_variable == 1 && is(name, element.name)) {
      context->*element.flag = 0;
      capture_field(context, element.field);
    }
  }
  context->text_buffer[0] = '\0';
}

void handle_character_data(void *user_data, const char *characters, int length) {
  auto *context = static_cast<parse_context *>(user_data);
  if (context->nesting_level != 3) return;
  int held = static_cast<int>(std::strlen(context->text_buffer));
  if (length >= text_buffer_size - held) length = text_buffer_size - 1 - held;
  if (length <= 0) return;
  std::memcpy(context->text_buffer + held, characters, static_cast<size_t>(length));
  context->text_buffer[held + length] = '\0';
}
