#include "reader/parse_context.h"

#include <cstring>
#include <new>

void begin_parse(parse_context *context, XML_Parser parser, const read_options &options,
                 variable_list *list) {
  context->parser = parser;
  context->options = options;
  context->list = list;
  context->nesting_level = 0;
  context->in_inputs_outputs = context->in_variable = context->in_byte_size = false;
  context->in_name = context->in_data_type = context->in_bit_size = context->in_bit_offs = false;
  context->process_image_seen = context->out_of_memory = false;
  clear_path(&context->path);
  clear_fields(&context->fields);
  context->text[0] = '\0';
  context->text_length = 0;
}

namespace {

// The element names that count. Each name is recognised once per event, by
// its first bytes before the whole comparison, so that the many elements
// passed over cost next to nothing.
enum class element {
  other, ethercat_config, config, process_image, inputs, outputs, variable, byte_size,
  name, data_type, bit_size, bit_offs,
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
    case 'C': return is("Config", element::config);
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

void empty_text(parse_context *context) {
  context->text[0] = '\0';
  context->text_length = 0;
}

// Ends the variable being read. Memory that runs out here stops the parse;
// the exception must not cross the parser, which is C.
void commit(parse_context *context) {
  try {
    commit_variable(&context->fields, context->path, context->options, context->list);
  } catch (const std::bad_alloc &) {
    context->out_of_memory = true;
    if (context->parser != nullptr) XML_StopParser(context->parser, XML_FALSE);
  }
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
    push_element(&context->path, name);
    context->nesting_level = 1;
    return;
  }
  if (context->nesting_level == 1 && kind == element::config) {
    context->nesting_level = 2;
    push_element(&context->path, name);
    return;
  }
  if (context->nesting_level == 2 && kind == element::process_image) {
    push_element(&context->path, name);
    context->nesting_level = 3;
    context->process_image_seen = true;
    return;
  }
  if (context->nesting_level != 3) return;

  // No start tag clears a flag; an Inputs inside Inputs and a Variable
  // inside a Variable push all the same.
  if (kind == element::inputs || kind == element::outputs) {
    context->in_inputs_outputs = true;
    push_element(&context->path, name);
  }
  if (context->in_inputs_outputs && kind == element::variable) {
    context->in_variable = true;
    push_element(&context->path, name);
  }
  if (context->in_inputs_outputs && kind == element::byte_size) {
    context->in_byte_size = true;
    push_element(&context->path, name);
  }
  if (context->in_variable) {
    if (kind == element::name) context->in_name = true;
    if (kind == element::data_type) context->in_data_type = true;
    if (kind == element::bit_size) context->in_bit_size = true;
    if (kind == element::bit_offs) context->in_bit_offs = true;
  }
}

// The end of an element that may count; kept apart from the handler so that
// the handler's quick return for all others stays a few instructions.
[[gnu::noinline]] static void end_element(parse_context *context, const char *name) {
  const element kind = recognise(name);
  if (context->nesting_level == 3 && kind == element::process_image) {
    context->nesting_level = 2;
    pop_element(&context->path);
    return;
  }
  if (context->nesting_level == 2 && kind == element::config) {
    context->nesting_level = 1;
    pop_element(&context->path);
    return;
  }
  if (kind == element::ethercat_config) {
    context->nesting_level = 0;
    pop_element(&context->path);
    return;
  }
  if (context->nesting_level != 3) return;

  if (kind == element::inputs || kind == element::outputs) {
    context->in_inputs_outputs = false;
    pop_element(&context->path);
  }
  // Every Variable end commits, whatever the flags; so does the end of a
  // ByteSize whose start was recognised, which empties the fields of a
  // Variable around it. Whether anything is listed depends on the path.
  if (kind == element::variable) {
    context->in_variable = false;
    commit(context);
    pop_element(&context->path);
  }
  if (context->in_byte_size && kind == element::byte_size) {
    context->in_byte_size = false;
    commit(context);
    pop_element(&context->path);
  }
  if (context->in_variable) {
    const char *text = context->text;
    if (kind == element::name && context->in_name) {
      context->in_name = false;
      capture_name(&context->fields, text, context->text_length);
    } else if (kind == element::data_type && context->in_data_type) {
      context->in_data_type = false;
      capture_data_type(&context->fields, text, context->text_length);
    } else if (kind == element::bit_size && context->in_bit_size) {
      context->in_bit_size = false;
      capture_bit_size(&context->fields, text, context->text_length);
    } else if (kind == element::bit_offs && context->in_bit_offs) {
      context->in_bit_offs = false;
      capture_bit_offs(&context->fields, text, context->text_length);
    }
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
  std::memcpy(context->text + held, characters, static_cast<size_t>(length));
  context->text_length = held + length;
  context->text[context->text_length] = '\0';
}
