#include "reader/element_path.h"

#include <cstring>

void clear_path(element_path *path) {
  // path_update's scan runs past the terminator, and must find no '/' there.
  std::memset(path->text, 0, sizeof path->text);
  path->depth = 0;
}

// Kept from pidefgen 1.1: "path too long!!!" and "path too short...", and
// the path that falls out of step after them.
const char *path_fault_message(path_fault fault) {
  switch (fault) {
    case path_fault::too_short: return "path too short...\n";
    case path_fault::too_long: return "path too long!!!\n";
    case path_fault::none: break;
  }
  return "";
}

path_fault path_update(int keep, char *field, const char *name) {
  const int last = element_path_size - 1;
  // Turn the terminator into a separator after the last component.
  if (void *terminator = std::memchr(field, '\0', element_path_size))
    *static_cast<char *>(terminator) = '/';
  const int name_length = name != nullptr ? static_cast<int>(strnlen(name, element_path_size)) : 0;
  int cursor = 0;
  for (int step = 0; step < keep; ++step) {
    // The scan passes NUL bytes: leftovers of longer earlier paths count.
    const void *slash =
        cursor < last ? std::memchr(field + cursor + 1, '/', static_cast<size_t>(last - cursor)) : nullptr;
    if (slash == nullptr) return path_fault::too_short;
    cursor = static_cast<int>(static_cast<const char *>(slash) - field);
    if (name != nullptr && cursor + name_length + 1 > last) return path_fault::too_long;
  }
  if (name == nullptr) {
    field[cursor] = '\0';
    return path_fault::none;
  }
  // The handlers push names of at most 14 bytes, which always fit at the
  // root; a longer name must still not leave the field.
  if (cursor + name_length + 1 > last) return path_fault::too_long;
  std::memcpy(field + cursor + 1, name, static_cast<size_t>(name_length));
  int end = cursor + 1 + name_length;
  field[end] = '\0';
  if (end + 1 <= last) field[end + 1] = '\0';
  return path_fault::none;
}

path_fault push_element(element_path *path, const char *name) {
  path_fault fault = path_update(path->depth, path->text, name);
  ++path->depth;
  return fault;
}

path_fault pop_element(element_path *path) {
  path_fault fault = path_update(path->depth, path->text, nullptr);
  --path->depth;
  return fault;
}

// Whether the path's text is exactly the given text.
static bool path_is(const element_path &path, const char *text) {
  size_t length = strnlen(path.text, element_path_size);
  return length == std::strlen(text) && std::memcmp(path.text, text, length) == 0;
}

std::optional<direction> variable_direction(const element_path &path) {
  if (path_is(path, "/EtherCATConfig/Config/ProcessImage/Inputs/Variable")) return direction::input;
  if (path_is(path, "/EtherCATConfig/Config/ProcessImage/Outputs/Variable")) return direction::output;
  return std::nullopt;
}
