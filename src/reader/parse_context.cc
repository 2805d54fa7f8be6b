#include "reader/parse_context.h"

#include <cstring>
#include <new>

text_position current_position(const parse_context &context) {
  if (context.parser == nullptr) return {0, 0};
  // Expat counts columns from 0; editors and compilers from 1.
  return {XML_GetCurrentLineNumber(context.parser), XML_GetCurrentColumnNumber(context.parser) + 1};
}

static void empty_text(parse_context *context) {
  context->text[0] = '\0';
  context->text_length = 0;
  context->text_cut = false;
}

void begin_parse(parse_context *context, XML_Parser parser, const read_options &options,
                 variable_list *list, slave_list *slaves) {
  context->parser = parser;
  context->options = options;
  context->list = list;
  context->where = stage::outside;
  context->in_inputs_outputs = context->in_variable = context->in_byte_size = false;
  context->in_name = context->in_data_type = context->in_bit_size = context->in_bit_offs = false;
  context->process_image_seen = context->out_of_memory = false;
  context->root_name.clear();
  context->path_notices.clear();
  context->path_notice_count = 0;
  clear_path(&context->path);
  clear_fields(&context->fields);
  empty_text(context);
  begin_slaves(&context->slaves, slaves, options.with_startup);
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

// Outside the process image only EtherCATConfig, Config and ProcessImage
// count, and the device descriptions there are most of a large document:
// their first byte is enough to pass over them.
bool passed_over(const parse_context &context, const char *name) {
  return context.where != stage::process_image && name[0] != 'E' && name[0] != 'C' && name[0] != 'P';
}

// Memory that runs out in a handler stops the parse; the exception must
// not cross the parser, which is C.
void stop_for_memory(parse_context *context) {
  context->out_of_memory = true;
  if (context->parser != nullptr) XML_StopParser(context->parser, XML_FALSE);
}

// Hands a refused path update to the caller at once, and keeps the first
// ones for the driver to list.
void note(parse_context *context, path_fault fault) {
  if (fault == path_fault::none) return;
  const read_options &options = context->options;
  if (options.path_fault_seen != nullptr) options.path_fault_seen(options.path_fault_context, fault);
  if (++context->path_notice_count > path_notice_limit) return;
  std::vector<path_notice> &notices = context->path_notices;
  if (!notices.empty() && notices.back().fault == fault && notices.back().count < UINT32_MAX) {
    ++notices.back().count;
    return;
  }
  try {
    notices.push_back(path_notice{fault, 1});
  } catch (const std::bad_alloc &) {
    stop_for_memory(context);
  }
}

void push(parse_context *context, const char *name) { note(context, push_element(&context->path, name)); }
void pop(parse_context *context) { note(context, pop_element(&context->path)); }

// Ends the variable being read.
void commit(parse_context *context) {
  try {
    commit_variable(&context->fields, variable_direction(context->path), context->options, context->list);
  } catch (const std::bad_alloc &) {
    stop_for_memory(context);
  }
}

// An element's name is never empty: an empty root_name means that no
// element has been read yet.
void remember_root(parse_context *context, const char *name) {
  try {
    context->root_name.assign(name, strnlen(name, root_name_limit));
  } catch (const std::bad_alloc &) {
    stop_for_memory(context);
  }
}

// A start tag on the road to the process image; true when it was one.
bool start_on_the_road(parse_context *context, const char *name, element kind) {
  if (kind == element::ethercat_config) {
    context->where = stage::ethercat_config;
  } else if (context->where == stage::ethercat_config && kind == element::config) {
    context->where = stage::config;
  } else if (context->where == stage::config && kind == element::process_image) {
    context->where = stage::process_image;
    context->process_image_seen = true;
  } else {
    return false;
  }
  push(context, name);
  return true;
}

// A start tag inside the process image. No start tag clears a flag; an
// Inputs inside Inputs and a Variable inside a Variable push all the same.
void start_in_process_image(parse_context *context, const char *name, element kind) {
  if (kind == element::inputs || kind == element::outputs) {
    context->in_inputs_outputs = true;
    push(context, name);
  }
  if (context->in_inputs_outputs && kind == element::variable) {
    context->in_variable = true;
    push(context, name);
  }
  if (context->in_inputs_outputs && kind == element::byte_size) {
    context->in_byte_size = true;
    push(context, name);
  }
  if (!context->in_variable) return;
  if (kind == element::name) context->in_name = true;
  if (kind == element::data_type) context->in_data_type = true;
  if (kind == element::bit_size) context->in_bit_size = true;
  if (kind == element::bit_offs) context->in_bit_offs = true;
}

// An end tag on the road out of the process image; true when it was one.
bool end_on_the_road(parse_context *context, element kind) {
  if (context->where == stage::process_image && kind == element::process_image) {
    context->where = stage::config;
  } else if (context->where == stage::config && kind == element::config) {
    context->where = stage::ethercat_config;
  } else if (kind == element::ethercat_config) {
    context->where = stage::outside;
  } else {
    return false;
  }
  pop(context);
  return true;
}

// Ends of Inputs, Outputs, Variable and ByteSize. Every Variable end
// commits, whatever the flags; so does the end of a ByteSize whose start
// was recognised, which empties the fields of a Variable around it.
// Whether anything is listed depends on the path.
void end_section_or_variable(parse_context *context, element kind) {
  if (kind == element::inputs || kind == element::outputs) {
    context->in_inputs_outputs = false;
    pop(context);
  }
  if (kind == element::variable) {
    context->in_variable = false;
    commit(context);
    pop(context);
  }
  if (context->in_byte_size && kind == element::byte_size) {
    context->in_byte_size = false;
    commit(context);
    pop(context);
  }
}

// The end of a field of the Variable being read: its text is captured.
void end_field(parse_context *context, element kind) {
  const char *text = context->text;
  const int32_t length = context->text_length;
  variable_fields *fields = &context->fields;
  if (kind == element::name && context->in_name) {
    context->in_name = false;
    capture_name(fields, text, length);
  } else if (kind == element::data_type && context->in_data_type) {
    context->in_data_type = false;
    capture_data_type(fields, text, length);
  } else if (kind == element::bit_size && context->in_bit_size) {
    context->in_bit_size = false;
    capture_bit_size(fields, text, length, context->text_cut);
    // Asked only for a number that is reported: Expat counts the lines
    // from its last answer, which would cost on every variable.
    if (is_reported(fields->bit_size, number_field::bit_size)) fields->bit_size.where = current_position(*context);
  } else if (kind == element::bit_offs && context->in_bit_offs) {
    context->in_bit_offs = false;
    capture_bit_offs(fields, text, length, context->text_cut);
    if (is_reported(fields->bit_offs, number_field::bit_offs)) fields->bit_offs.where = current_position(*context);
  }
}

}  // namespace

void handle_start_element(void *user_data, const char *name, const char ** /*attributes*/) {
  auto *context = static_cast<parse_context *>(user_data);
  empty_text(context);
  if (context->root_name.empty()) remember_root(context, name);
  if (passed_over(*context, name)) return;
  const element kind = recognise(name);
  if (start_on_the_road(context, name, kind) || context->where != stage::process_image) return;
  start_in_process_image(context, name, kind);
}

// The end of an element that may count; kept apart from the handler so that
// the handler's quick return for all others stays a few instructions.
[[gnu::noinline]] static void end_element(parse_context *context, const char *name) {
  const element kind = recognise(name);
  if (end_on_the_road(context, kind) || context->where != stage::process_image) return;
  end_section_or_variable(context, kind);
  if (context->in_variable) end_field(context, kind);
  empty_text(context);
}

void handle_end_element(void *user_data, const char *name) {
  auto *context = static_cast<parse_context *>(user_data);
  if (passed_over(*context, name)) return;
  end_element(context, name);
}

void handle_character_data(void *user_data, const char *characters, int length) {
  auto *context = static_cast<parse_context *>(user_data);
  if (context->where != stage::process_image) return;
  context->text_length =
      append_element_text(context->text, context->text_length, &context->text_cut, characters, length);
}

// Sets where in the document the problem that an event of a slave added
// lies, asked only then: Expat counts the lines from its last answer.
static void set_place(parse_context *context, slave_event event) {
  if (event == slave_event::none) return;
  const text_position at = current_position(*context);
  slave_list *slaves = context->slaves.slaves;
  if (event == slave_event::slave_problem) {
    context->slaves.placed->line = at.line;
    context->slaves.placed->column = at.column;
  } else {
    slaves->startup_problems.back().line = at.line;
    slaves->startup_problems.back().column = at.column;
  }
}

void handle_start_element_with_slaves(void *user_data, const char *name, const char **attributes) {
  auto *context = static_cast<parse_context *>(user_data);
  try {
    set_place(context, slave_start(&context->slaves, name, attributes));
  } catch (const std::bad_alloc &) {
    stop_for_memory(context);
  }
  handle_start_element(user_data, name, attributes);
}

void handle_end_element_with_slaves(void *user_data, const char *name) {
  auto *context = static_cast<parse_context *>(user_data);
  try {
    set_place(context, slave_end(&context->slaves, context->options));
  } catch (const std::bad_alloc &) {
    stop_for_memory(context);
  }
  handle_end_element(user_data, name);
}

void handle_character_data_with_slaves(void *user_data, const char *characters, int length) {
  auto *context = static_cast<parse_context *>(user_data);
  // Most texts are the blanks between elements, which no slave field keeps.
  if (slave_wants_text(context->slaves)) slave_text(&context->slaves, characters, length);
  handle_character_data(user_data, characters, length);
}
