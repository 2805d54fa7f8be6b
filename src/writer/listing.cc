/*
 * Joins what is known of one variable into the flat record that the outputs print, and repairs
 * text that is not valid UTF-8. listed_at reads the list's variables and names, the identifiers
 * and the slave places at the same index, so these must run parallel. The record holds views for
 * most of its texts, so the data behind facts must outlive it.
 */
#include "writer/listing.h"

listed_variable listed_at(const listing &facts, size_t index, int32_t number) {
  const process_variable &variable = facts.list->variables[index];
  const name_entry &entry = facts.list->names[index];
  listed_variable listed{variable.kind,
                         number,
                         entry.name(),
                         variable.bit_offset,
                         variable.has_bit_length,
                         variable.bit_length,
                         entry.has_data_type,
                         entry.data_type(),
                         {},
                         facts.names->identifiers[index],
                         -1,
                         0};
  // The access functions' type: 1 to 64 bits only.
  if (has_access_length(variable.has_bit_length, variable.bit_length))
    listed.c_type = access_type_of(entry.data_type(), entry.has_data_type, variable.bit_length).c_type;
  const variable_place &place = facts.slaves->places[index];
  if (place.slave >= 0) {
    listed.slave = place.slave;
    listed.slave_bit_offset = place.offset;
  }
  return listed;
}

const char *direction_name(direction kind) { return kind == direction::input ? "input" : "output"; }

// The length of the well-formed UTF-8 character at the start of text, or 0.
static size_t character_length(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  // The length test comes first so that byte() does not read past the end of a cut character.
  // Leads C0, C1 and F5 upward were refused above: they could only start overlong forms or code
  // points past U+10FFFF.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

std::string well_formed_utf8(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    const size_t length = character_length(text);
    // A bad byte is replaced alone and decoding resumes at the next one. In the bytes a, E9, b,
    // the E9 calls for three bytes but finds two, so it becomes U+FFFD and the b is kept.
    if (length == 0) {
      result += "\xEF\xBF\xBD";
      text.remove_prefix(1);
    } else {
      result.append(text.data(), length);
      text.remove_prefix(length);
    }
  }
  return result;
}
