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
  if (void *terminator = std::memchr(path, '\0', element_path_size))
    *static_cast<char *>(terminator) = '/';
  const int name_length = name != nullptr ? static_cast<int>(strnlen(name, element_path_size)) : 0;
  int cursor = 0;
  for (int step = 0; step < keep; ++step) {
    // The scan passes NUL bytes: leftovers of longer earlier paths count.
    const void *slash =
        cursor < last ? std::memchr(path + cursor + 1, '/', static_cast<size_t>(last - cursor)) : nullptr;
    if (slash == nullptr) {
      std::printf("path too short...\n");
      return -1;
    }
    cursor = static_cast<int>(static_cast<const char *>(slash) - path);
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

static void empty_text(parse_context *context) {
  context->text_buffer[0] = '\0';
  context->text_length = 0;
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

namespace {

// The twelve element names the tracker knows. Each name is recognised once
// per event, by its first bytes before the whole comparison, so that the
// many elements it passes over cost next to nothing.
enum class element {
  other, ethercat_config, config, process_image, inputs, outputs, variable, byte_size,
  name, data_type, bit_size, bit_offs, comment,
};

// Whether name equals expected, given that their first bytes match.
// Written out rather than calling strcmp, which would cost a library call
// per element: the names passed over mostly differ within a few bytes.
bool rest_is(const char *name, const char *expected) {
  for (++name, ++expected; *expected != '\0'; ++name, ++expected)
    if (*name != *expected) return false;
  return *name == '\0';
}

element recognise(const char *name) {
  auto is = [name](const char *expected, element kind) {
    return rest_is(name, expected) ? kind : element::other;
  };
  switch (name[0]) {
    case 'E': return is("EtherCATConfig", element::ethercat_config);
    case 'C':
      if (name[1] == 'o' && name[2] == 'n') return is("Config", element::config);
      return is("Comment", element::comment);
    case 'P': return is("ProcessImage", element::process_image);
    case 'I': return is("Inputs", element::inputs);
    case 'O': return is("Outputs", element::outputs);
    case 'V': return is("Variable", element::variable);
    case 'N': return is("Name", element::name);
    case 'D': return is("DataType", element::data_type);
    case 'B':
      if (name[1] == 'y') return is("ByteSize", element::byte_size);
      if (name[1] == 'i' && name[2] == 't' && name[3] == 'S') return is("BitSize", element::bit_size);
      return is("BitOffs", element::bit_offs);
    default: return element::other;
  }
}

// The field elements of a Variable, with their flags, in the order of the
// enumeration from element::name on.
struct field_element {
  element kind;
  int32_t parse_context::*flag;
  variable_field field;
};

constexpr field_element field_elements[] = {
    {element::name, &parse_context::in_name, variable_field::name},
    {element::data_type, &parse_context::in_data_type, variable_field::data_type},
    {element::bit_size, &parse_context::in_bit_size, variable_field::bit_size},
    {element::bit_offs, &parse_context::in_bit_offs, variable_field::bit_offs},
    {element::comment, &parse_context::in_comment, variable_field::comment},
};

constexpr bool in_enumeration_order() {
  int position = static_cast<int>(element::name);
  for (const field_element &field : field_elements)
    if (static_cast<int>(field.kind) != position++) return false;
  return position == static_cast<int>(element::comment) + 1;
}
static_assert(in_enumeration_order(), "find_field indexes the table by element");

const field_element *find_field(element kind) {
  if (kind < element::name) return nullptr;
  return &field_elements[static_cast<int>(kind) - static_cast<int>(element::name)];
}

}  // namespace

void handle_start_element(void *user_data, const char *name, const char ** /*attributes*/) {
  auto *context = static_cast<parse_context *>(user_data);
  empty_text(context);
  // Outside the process image only EtherCATConfig, Config and ProcessImage
  // count, and the device descriptions there are most of a large document:
  // their first byte is enough to pass over them.
  if (context->nesting_level != 3 && name[0] != 'E' && name[0] != 'C' && name[0] != 'P') return;
  const element kind = recognise(name);
  if (kind == element::ethercat_config) {
    push_path(context, name);
    context->nesting_level = 1;
    return;
  }
  if (context->nesting_level == 1 && kind == element::config) {
    context->nesting_level = 2;
    push_path(context, name);
    return;
  }
  if (context->nesting_level == 2 && kind == element::process_image) {
    push_path(context, name);
    context->nesting_level = 3;
    context->process_image_seen = 1;
    return;
  }
  if (context->nesting_level != 3) return;

  if (kind == element::inputs || kind == element::outputs) {
    context->in_inputs_outputs = 1;
    push_path(context, name);
  }
  if (context->in_inputs_outputs == 1 && kind == element::variable) {
    context->in_variable = 1;
    push_path(context, name);
  }
  if (context->in_inputs_outputs == 1 && kind == element::byte_size) {
    context->in_byte_size = 1;
    push_path(context, name);
  }
  if (context->in_variable == 1) {
    if (const field_element *field = find_field(kind)) context->*field->flag = 1;
  }
}

// The end of an element that may count; kept apart from the handler so that
// the handler's quick return for all others stays a few instructions.
[[gnu::noinline]] static void end_element(parse_context *context, const char *name) {
  const element kind = recognise(name);
  if (context->nesting_level == 3 && kind == element::process_image) {
    context->nesting_level = 2;
    pop_path(context);
    return;
  }
  if (context->nesting_level == 2 && kind == element::config) {
    context->nesting_level = 1;
    pop_path(context);
    return;
  }
  if (kind == element::ethercat_config) {
    context->nesting_level = 0;
    pop_path(context);
    return;
  }
  if (context->nesting_level != 3) return;

  if (kind == element::inputs || kind == element::outputs) {
    context->in_inputs_outputs = 0;
    pop_path(context);
  }
  if (kind == element::variable) {
    context->in_variable = 0;
    commit_scratch_record(context);
    pop_path(context);
  }
  if (context->in_byte_size == 1 && kind == element::byte_size) {
    context->in_byte_size = 0;
    capture_byte_size(context);
    commit_scratch_record(context);
    pop_path(context);
  }
  const field_element *field = find_field(kind);
  if (field != nullptr && context->*field->flag == 1 && context->in_variable == 1) {
    context->*field->flag = 0;
    capture_field(context, field->field);
  }
  empty_text(context);
}

void handle_end_element(void *user_data, const char *name) {
  auto *context = static_cast<parse_context *>(user_data);
  // As at the start: outside the process image only the ends of
  // EtherCATConfig and Config count.
  if (context->nesting_level != 3 && name[0] != 'E' && name[0] != 'C') return;
  end_element(context, name);
}

void handle_character_data(void *user_data, const char *characters, int length) {
  auto *context = static_cast<parse_context *>(user_data);
  if (context->nesting_level != 3) return;
  int held = context->text_length;
  if (length >= text_buffer_size - held) length = text_buffer_size - 1 - held;
  if (length <= 0) return;
  std::memcpy(context->text_buffer + held, characters, static_cast<size_t>(length));
  context->text_length = held + length;
  context->text_buffer[context->text_length] = '\0';
}
