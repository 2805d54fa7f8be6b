/*
 * Writes the part of a generated C header that reads and sets the variables of the process image.
 * First comes a fixed text of helpers, renamed to the header's prefix, then two macros with the
 * image sizes, then functions for each variable that has an identifier and a usable length. The
 * helpers stand first because C needs them declared before a function can call them. Everything
 * goes through one section_output, whose error is the result.
 */
#include "writer/access_section.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "writer/section_output.h"
#include "writer/value_functions.h"

namespace {

// The section's fixed part, written for ecat and given the prefix's names
// by with_prefix(). The standard headers are included outside the header's extern "C"
// block. Whole bytes of a type's width are copied with memcpy on a
// little-endian host, which every compiler makes one load or store even in
// long functions, and assembled byte by byte elsewhere; the bit routines
// take any offset and 1 to 64 bits, and never shift a value by its width
// or more.
const char access_helpers[] =
    "/*access: ecat_get_in_<id>(image) and ecat_set_in_<id>(image, value); OUT/out likewise. A variable's\n"
    "  value is its BitSize bits from its bit offset, least significant first: bit k of the image is\n"
    "  bit k % 8 of byte k / 8, so multi-byte values are little-endian on every host.*/\n"
    "#ifdef __cplusplus\n"
    "}\n"
    "#endif\n"
    "#include <stdint.h>\n"
    "#include <string.h>\n"
    "#ifndef __cplusplus\n"
    "#include <stdbool.h>\n"
    "#endif\n"
    "#ifdef __cplusplus\n"
    "extern \"C\" {\n"
    "#endif\n"
    "#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__\n"
    "/* The image's byte order is the host's: whole bytes are copied. */\n"
    "static inline uint8_t ecat_pi_load8(const unsigned char *ecat_pi_p) {\n"
    "  uint8_t ecat_pi_v;\n"
    "  memcpy(&ecat_pi_v, ecat_pi_p, sizeof ecat_pi_v);\n"
    "  return ecat_pi_v;\n"
    "}\n"
    "static inline void ecat_pi_store8(unsigned char *ecat_pi_p, uint8_t ecat_pi_v) {\n"
    "  memcpy(ecat_pi_p, &ecat_pi_v, sizeof ecat_pi_v);\n"
    "}\n"
    "static inline uint16_t ecat_pi_load16(const unsigned char *ecat_pi_p) {\n"
    "  uint16_t ecat_pi_v;\n"
    "  memcpy(&ecat_pi_v, ecat_pi_p, sizeof ecat_pi_v);\n"
    "  return ecat_pi_v;\n"
    "}\n"
    "static inline void ecat_pi_store16(unsigned char *ecat_pi_p, uint16_t ecat_pi_v) {\n"
    "  memcpy(ecat_pi_p, &ecat_pi_v, sizeof ecat_pi_v);\n"
    "}\n"
    "static inline uint32_t ecat_pi_load32(const unsigned char *ecat_pi_p) {\n"
    "  uint32_t ecat_pi_v;\n"
    "  memcpy(&ecat_pi_v, ecat_pi_p, sizeof ecat_pi_v);\n"
    "  return ecat_pi_v;\n"
    "}\n"
    "static inline void ecat_pi_store32(unsigned char *ecat_pi_p, uint32_t ecat_pi_v) {\n"
    "  memcpy(ecat_pi_p, &ecat_pi_v, sizeof ecat_pi_v);\n"
    "}\n"
    "static inline uint64_t ecat_pi_load64(const unsigned char *ecat_pi_p) {\n"
    "  uint64_t ecat_pi_v;\n"
    "  memcpy(&ecat_pi_v, ecat_pi_p, sizeof ecat_pi_v);\n"
    "  return ecat_pi_v;\n"
    "}\n"
    "static inline void ecat_pi_store64(unsigned char *ecat_pi_p, uint64_t ecat_pi_v) {\n"
    "  memcpy(ecat_pi_p, &ecat_pi_v, sizeof ecat_pi_v);\n"
    "}\n"
    "#else\n"
    "/* Any other byte order: the bytes one by one, least significant first. */\n"
    "static inline uint8_t ecat_pi_load8(const unsigned char *ecat_pi_p) { return ecat_pi_p[0]; }\n"
    "static inline uint16_t ecat_pi_load16(const unsigned char *ecat_pi_p) {\n"
    "  return (uint16_t)((unsigned)ecat_pi_p[0] | (unsigned)ecat_pi_p[1] << 8);\n"
    "}\n"
    "static inline uint32_t ecat_pi_load32(const unsigned char *ecat_pi_p) {\n"
    "  return (uint32_t)ecat_pi_p[0] | (uint32_t)ecat_pi_p[1] << 8 | (uint32_t)ecat_pi_p[2] << 16 |\n"
    "         (uint32_t)ecat_pi_p[3] << 24;\n"
    "}\n"
    "static inline uint64_t ecat_pi_load64(const unsigned char *ecat_pi_p) {\n"
    "  return (uint64_t)ecat_pi_p[0] | (uint64_t)ecat_pi_p[1] << 8 | (uint64_t)ecat_pi_p[2] << 16 |\n"
    "         (uint64_t)ecat_pi_p[3] << 24 | (uint64_t)ecat_pi_p[4] << 32 | (uint64_t)ecat_pi_p[5] << 40 |\n"
    "         (uint64_t)ecat_pi_p[6] << 48 | (uint64_t)ecat_pi_p[7] << 56;\n"
    "}\n"
    "static inline void ecat_pi_store8(unsigned char *ecat_pi_p, uint8_t ecat_pi_v) { ecat_pi_p[0] = ecat_pi_v; }\n"
    "static inline void ecat_pi_store16(unsigned char *ecat_pi_p, uint16_t ecat_pi_v) {\n"
    "  ecat_pi_p[0] = (unsigned char)ecat_pi_v;\n"
    "  ecat_pi_p[1] = (unsigned char)(ecat_pi_v >> 8);\n"
    "}\n"
    "static inline void ecat_pi_store32(unsigned char *ecat_pi_p, uint32_t ecat_pi_v) {\n"
    "  ecat_pi_p[0] = (unsigned char)ecat_pi_v;\n"
    "  ecat_pi_p[1] = (unsigned char)(ecat_pi_v >> 8);\n"
    "  ecat_pi_p[2] = (unsigned char)(ecat_pi_v >> 16);\n"
    "  ecat_pi_p[3] = (unsigned char)(ecat_pi_v >> 24);\n"
    "}\n"
    "static inline void ecat_pi_store64(unsigned char *ecat_pi_p, uint64_t ecat_pi_v) {\n"
    "  ecat_pi_p[0] = (unsigned char)ecat_pi_v;\n"
    "  ecat_pi_p[1] = (unsigned char)(ecat_pi_v >> 8);\n"
    "  ecat_pi_p[2] = (unsigned char)(ecat_pi_v >> 16);\n"
    "  ecat_pi_p[3] = (unsigned char)(ecat_pi_v >> 24);\n"
    "  ecat_pi_p[4] = (unsigned char)(ecat_pi_v >> 32);\n"
    "  ecat_pi_p[5] = (unsigned char)(ecat_pi_v >> 40);\n"
    "  ecat_pi_p[6] = (unsigned char)(ecat_pi_v >> 48);\n"
    "  ecat_pi_p[7] = (unsigned char)(ecat_pi_v >> 56);\n"
    "}\n"
    "#endif\n"
    "/* ecat_pi_bits (1 to 64) bits from bit ecat_pi_offset: up to 9 bytes. */\n"
    "/* A test for each byte, not a loop: with the offset and width known, the tests fold away. */\n"
    "static inline uint64_t ecat_pi_get(const unsigned char *ecat_pi_p, uint32_t ecat_pi_offset,\n"
    "                                   unsigned ecat_pi_bits) {\n"
    "  const unsigned char *ecat_pi_at = ecat_pi_p + ecat_pi_offset / 8u;\n"
    "  const unsigned ecat_pi_shift = ecat_pi_offset % 8u;\n"
    "  const unsigned ecat_pi_bytes = (ecat_pi_shift + ecat_pi_bits + 7u) / 8u;\n"
    "  uint64_t ecat_pi_v = ecat_pi_at[0];\n"
    "  if (ecat_pi_bytes > 1u) ecat_pi_v |= (uint64_t)ecat_pi_at[1] << 8;\n"
    "  if (ecat_pi_bytes > 2u) ecat_pi_v |= (uint64_t)ecat_pi_at[2] << 16;\n"
    "  if (ecat_pi_bytes > 3u) ecat_pi_v |= (uint64_t)ecat_pi_at[3] << 24;\n"
    "  if (ecat_pi_bytes > 4u) ecat_pi_v |= (uint64_t)ecat_pi_at[4] << 32;\n"
    "  if (ecat_pi_bytes > 5u) ecat_pi_v |= (uint64_t)ecat_pi_at[5] << 40;\n"
    "  if (ecat_pi_bytes > 6u) ecat_pi_v |= (uint64_t)ecat_pi_at[6] << 48;\n"
    "  if (ecat_pi_bytes > 7u) ecat_pi_v |= (uint64_t)ecat_pi_at[7] << 56;\n"
    "  ecat_pi_v >>= ecat_pi_shift;\n"
    "  /* A ninth byte only when the shift is 1 to 7. */\n"
    "  if (ecat_pi_bytes > 8u) ecat_pi_v |= (uint64_t)ecat_pi_at[8] << (64u - ecat_pi_shift);\n"
    "  if (ecat_pi_bits < 64u) ecat_pi_v &= ((uint64_t)1 << ecat_pi_bits) - 1u;\n"
    "  return ecat_pi_v;\n"
    "}\n"
    "/* Writes the bits of ecat_pi_v that ecat_pi_mask has into the byte, and keeps its others. */\n"
    "static inline void ecat_pi_put(unsigned char *ecat_pi_at, uint64_t ecat_pi_mask, uint64_t ecat_pi_v) {\n"
    "  const unsigned ecat_pi_m = (unsigned)(ecat_pi_mask & 255u);\n"
    "  *ecat_pi_at = (unsigned char)(((unsigned)*ecat_pi_at & ~ecat_pi_m) | ((unsigned)ecat_pi_v & ecat_pi_m));\n"
    "}\n"
    "/* Writes the low ecat_pi_bits bits of ecat_pi_v and no other bit: byte k when they end past it. */\n"
    "static inline void ecat_pi_set(unsigned char *ecat_pi_p, uint32_t ecat_pi_offset, unsigned ecat_pi_bits,\n"
    "                               uint64_t ecat_pi_v) {\n"
    "  unsigned char *ecat_pi_at = ecat_pi_p + ecat_pi_offset / 8u;\n"
    "  const unsigned ecat_pi_shift = ecat_pi_offset % 8u;\n"
    "  const unsigned ecat_pi_end = ecat_pi_shift + ecat_pi_bits;\n"
    "  const uint64_t ecat_pi_all = ecat_pi_bits < 64u ? ((uint64_t)1 << ecat_pi_bits) - 1u : ~(uint64_t)0;\n"
    "  const uint64_t ecat_pi_mask = ecat_pi_all << ecat_pi_shift;\n"
    "  const uint64_t ecat_pi_w = ecat_pi_v << ecat_pi_shift;\n"
    "  ecat_pi_put(ecat_pi_at, ecat_pi_mask, ecat_pi_w);\n"
    "  if (ecat_pi_end > 8u) ecat_pi_put(ecat_pi_at + 1, ecat_pi_mask >> 8, ecat_pi_w >> 8);\n"
    "  if (ecat_pi_end > 16u) ecat_pi_put(ecat_pi_at + 2, ecat_pi_mask >> 16, ecat_pi_w >> 16);\n"
    "  if (ecat_pi_end > 24u) ecat_pi_put(ecat_pi_at + 3, ecat_pi_mask >> 24, ecat_pi_w >> 24);\n"
    "  if (ecat_pi_end > 32u) ecat_pi_put(ecat_pi_at + 4, ecat_pi_mask >> 32, ecat_pi_w >> 32);\n"
    "  if (ecat_pi_end > 40u) ecat_pi_put(ecat_pi_at + 5, ecat_pi_mask >> 40, ecat_pi_w >> 40);\n"
    "  if (ecat_pi_end > 48u) ecat_pi_put(ecat_pi_at + 6, ecat_pi_mask >> 48, ecat_pi_w >> 48);\n"
    "  if (ecat_pi_end > 56u) ecat_pi_put(ecat_pi_at + 7, ecat_pi_mask >> 56, ecat_pi_w >> 56);\n"
    "  /* A ninth byte only when the shift is 1 to 7: the bits shifted out above. */\n"
    "  if (ecat_pi_end > 64u)\n"
    "    ecat_pi_put(ecat_pi_at + 8, ecat_pi_all >> (64u - ecat_pi_shift), ecat_pi_v >> (64u - ecat_pi_shift));\n"
    "}\n"
    "/* ecat_get_bits(), ecat_set_bits(): 1 to 64 bits from any bit, for offsets known at run time. */\n"
    "/* A bit_length of 0 or more than 64 reads 0 and writes nothing. */\n"
    "static inline uint64_t ecat_get_bits(const void *ecat_pi_image, uint32_t ecat_pi_bit_offset,\n"
    "                                     unsigned ecat_pi_bit_length) {\n"
    "  if (ecat_pi_bit_length == 0u || ecat_pi_bit_length > 64u) return 0u;\n"
    "  return ecat_pi_get((const unsigned char *)ecat_pi_image, ecat_pi_bit_offset, ecat_pi_bit_length);\n"
    "}\n"
    "static inline void ecat_set_bits(void *ecat_pi_image, uint32_t ecat_pi_bit_offset, unsigned ecat_pi_bit_length,\n"
    "                                 uint64_t ecat_pi_value) {\n"
    "  if (ecat_pi_bit_length == 0u || ecat_pi_bit_length > 64u) return;\n"
    "  ecat_pi_set((unsigned char *)ecat_pi_image, ecat_pi_bit_offset, ecat_pi_bit_length, ecat_pi_value);\n"
    "}\n";

}  // namespace

// Index i means the same variable in list.variables, list.names and names.identifiers, so none of
// them may be sorted or filtered alone. The section has to be written inside an open extern "C"
// block: the helper text begins by closing one, includes the standard headers, and opens it again
// for what follows.
int write_access_section(FILE *file, const variable_list &list, const name_identifiers &names,
                         const header_naming &naming) {
  // Has to follow the pattern of the helper text, whose names begin with ecat_pi: a lower prefix
  // of abc gives abc_pi here and abc_pi_image for the image.
  const std::string pi = naming.lower + "_pi";
  const std::string image = pi + "_image";
  // In the helper text, a read of 12 bits at offset 13 starts at byte 1 with a shift of 5 and
  // takes (5 + 12 + 7) / 8 = 3 bytes, which are joined, shifted right by 5 and masked with 0xFFF.
  // A read of 64 bits with a shift of 3 takes (3 + 64 + 7) / 8 = 9 bytes, one more than a uint64_t
  // holds, so the ninth is added only after the others are shifted down, moved left by 64 - 3 =
  // 61.
  const std::string helpers = with_prefix(access_helpers, naming);
  section_output out(file);
  // The macros can follow directly because the helper text ends in a newline. The sizes are asked
  // for the whole list, not just for the variables that get functions below. The helpers' writes
  // go through a mask to keep neighbouring bits: 3 bits at offset 6 end at bit 9, so byte 0 is
  // written with mask 0xC0 and byte 1 with mask 0x01, and byte 2 is not touched, as it may lie
  // past the image.
  out.add(helpers, "#define ", naming.upper, "_IN_IMAGE_BYTES ", image_bytes(list, direction::input), "\n#define ",
          naming.upper, "_OUT_IMAGE_BYTES ", image_bytes(list, direction::output), "\n");
  // Stops at the shortest of the three, so a list without names gives the helpers and sizes but no
  // functions, instead of a read past an end.
  for (size_t i = 0; i < list.variables.size() && i < list.names.size() && i < names.identifiers.size(); ++i) {
    const process_variable &variable = list.variables[i];
    const std::string_view identifier = names.identifiers[i];
    // Without an identifier there is nothing to name the functions by, and without a usable length
    // no width to give them. Such a variable is passed over without an error, and i still moves
    // on, so the later ones keep their own names.
    if (identifier.empty() || !has_access_length(variable.has_bit_length, variable.bit_length))
      continue;
    const name_entry &entry = list.names[i];
    // Has to come after the length test, since bit_length means something only when has_bit_length
    // is set.
    const access_type type = access_type_of(entry.data_type(), entry.has_data_type, variable.bit_length);
    // Filled by position, so the order has to match the members of value_function; the four empty
    // ones get no value here. The last is true only for a variable that starts on a byte and is as
    // long as its type: with a width of 16, 16 bits at offset 32 pass, but 16 bits at offset 33 or
    // 12 bits at offset 32 do not. Those may share a byte with a neighbour, which a copy of whole
    // bytes would overwrite.
    const value_function value{naming.lower, variable.kind == direction::input ? "_in_" : "_out_", identifier,
                               image, {}, {}, {}, {}, variable.bit_offset,
                               variable.bit_offset % 8 == 0 && variable.bit_length == type.width};
    // pi goes along so that the functions can name the helpers as they were written above.
    add_value_functions(&out, type, variable.bit_length, value, pi);
  }
  out.add("\n");
  // Comes before the error is read, so that a failure in writing out the last of the text counts
  // too. The loop above does not stop at a failed write, so the returned value is where the caller
  // learns of one; what was written by then stays in the file.
  out.flush();
  return out.error;
}
