// The names a header uses: the prefix of its macros and objects, and its
// include guard. Two headers with prefixes that differ in more than letter
// case can be included in one file.
#ifndef PIDEFGEN_WRITER_HEADER_NAMING_H
#define PIDEFGEN_WRITER_HEADER_NAMING_H

#include <optional>
#include <string>
#include <string_view>

struct header_naming {
  std::string upper = "ECAT";  // macros: ECAT_IN0, ECAT_IN_COUNT, ...
  std::string lower = "ecat";  // objects and functions: ecat_in0, ...
  // Kept from pidefgen 1.1 where no prefix is given.
  std::string guard = "_XML_CODEGEN_H";
};

// The naming for --prefix=NAME: NAME in upper case for macros, in lower
// case for objects, and the guard <NAME in upper case>_PROCESS_IMAGE_H.
// NAME is a letter, then letters, digits and single '_' between them: a
// "__" or a '_' at the end would make reserved names such as A__IN0.
// Empty for any other NAME.
std::optional<header_naming> naming_for_prefix(std::string_view name);

// A fixed text of the header, written for ECAT and ecat, with every
// "ECAT_" and "ecat_" in it replaced by the naming's own.
std::string with_prefix(std::string text, const header_naming &naming);

#endif
