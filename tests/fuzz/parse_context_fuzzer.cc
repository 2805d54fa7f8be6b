// Fuzzes the parse context and the element path with arbitrary event
// sequences, and path_update with arbitrary fields, keeps and names in a
// field of exactly 64 heap bytes, so that any access outside it is
// reported.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "reader/element_path.h"
#include "reader/parse_context.h"

namespace {

// fuzz_events picks from these by a modulo of 13, so that number must change with the list.
const char *const names[] = {"EtherCATConfig", "Config", "ProcessImage", "Inputs", "Outputs",
                             "Variable", "ByteSize", "Name", "DataType", "BitSize", "BitOffs",
                             "Comment", "Slave"};

void require(bool condition, const char *what) {
  if (!condition) {
    std::fprintf(stderr, "parse context invariant broken: %s\n", what);
    std::abort();
  }
}

// The first 64 bytes become the field unchanged, perhaps with no NUL at all; shorter input is
// padded with zeros. The rest is read as records of keep, length and name: FE 03 41 42 43 calls
// path_update with keep -2 and "ABC".
void fuzz_path_update(const uint8_t *data, size_t size) {
  char *field = static_cast<char *>(std::malloc(element_path_size));
  size_t used = size < element_path_size ? size : element_path_size;
  std::memset(field, 0, element_path_size);
  std::memcpy(field, data, used);
  for (size_t at = used; at + 2 <= size;) {
    int keep = static_cast<int8_t>(data[at]);
    size_t name_length = data[at + 1] % 80;
    at += 2;
    // Lengths run from 0 to 78; the remainder 79 means a null name, which takes no further bytes.
    if (name_length == 79) {
      path_update(keep, field, nullptr);
      continue;
    }
    std::string name(reinterpret_cast<const char *>(data + at), std::min(name_length, size - at));
    at += name.size();
    name = name.c_str();  // a name ends at its first NUL
    path_update(keep, field, name.c_str());
  }
  std::free(field);
}

void fuzz_events(const uint8_t *data, size_t size) {
  variable_list list;
  parse_context context;
  begin_parse(&context, nullptr, read_options{}, &list);
  for (size_t at = 0; at < size; ++at) {
    // The top two bits choose the event and the low six the name: 0x43 ends "Inputs", since 0x43
    // >> 6 is 1 and 3 % 13 is 3. Ends need not match starts.
    uint8_t op = data[at];
    const char *name = names[(op & 0x3f) % 13];
    switch (op >> 6) {
      case 0: handle_start_element(&context, name, nullptr); break;
      case 1: handle_end_element(&context, name); break;
      default: {
        // Lengths are multiples of 8 up to 2040; an op in the last byte has no length byte and
        // gives empty text.
        size_t length = at + 1 < size ? data[at + 1] * 8u : 0;
        std::string text(length, 'x');
        handle_character_data(&context, text.data(), static_cast<int>(text.size()));
        ++at;
      }
    }
    require(context.where <= stage::process_image, "stage");
    // The text fed in is all x, so strlen must stop at the terminator, for which the strict bound
    // leaves room.
    require(context.text_length < text_buffer_size && std::strlen(context.text) == size_t(context.text_length),
            "text");
  }
  for (const process_variable &variable : list.variables) {
    require(variable.bit_offset >= 0, "a listed offset is negative");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1)
    fuzz_path_update(data + 1, size - 1);
  else
    fuzz_events(data + 1, size - 1);
  return 0;
}
