# pidefgen_generate(<target> CONFIG <file.xml> HEADER <file.h>)
#
# Generates HEADER from the EtherCAT configuration CONFIG at build time with
# the program pidefgen::pidefgen, makes <target> depend on it and adds the
# header's folder to <target>'s include directories. A relative CONFIG is
# taken from the current source directory, a relative HEADER is placed
# under the current binary directory. The header is regenerated when the
# configuration or the program changes, and only then; a failing run fails
# the build and leaves no header behind for the next build to trust.
include_guard(GLOBAL)

function(pidefgen_generate target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "CONFIG;HEADER" "")
  if(target STREQUAL "" OR target STREQUAL "CONFIG" OR target STREQUAL "HEADER")
    message(FATAL_ERROR "pidefgen_generate: the first argument must name a target: "
                        "pidefgen_generate(<target> CONFIG <file.xml> HEADER <file.h>)")
  endif()
  if(NOT TARGET "${target}")
    message(FATAL_ERROR "pidefgen_generate: '${target}' is not a target; "
                        "call it after add_executable() or add_library()")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pidefgen_generate(${target}): unexpected arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_CONFIG)
    message(FATAL_ERROR "pidefgen_generate(${target}): CONFIG <file.xml> is required")
  endif()
  if(NOT arg_HEADER)
    message(FATAL_ERROR "pidefgen_generate(${target}): HEADER <file.h> is required")
  endif()
  if(NOT TARGET pidefgen::pidefgen)
    message(FATAL_ERROR "pidefgen_generate: the program pidefgen::pidefgen is not known; "
                        "use find_package(pidefgen)")
  endif()

  get_filename_component(config "${arg_CONFIG}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(header "${arg_HEADER}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(header_dir "${header}" DIRECTORY)

  # One rule per header, however many targets use it.
  string(MD5 header_key "${header}")
  set(rule "pidefgen_header_${header_key}")
  if(NOT TARGET "${rule}")
    # The header is written under a temporary name and renamed only when the
    # run succeeds, so a failed run never leaves a header that looks current.
    # Named as a target, the program is built first in this project's own
    # build, and a rebuilt or reinstalled program regenerates the header.
    add_custom_command(
      OUTPUT "${header}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${header_dir}"
      COMMAND pidefgen::pidefgen "${config}" "${header}.tmp"
      COMMAND "${CMAKE_COMMAND}" -E rename "${header}.tmp" "${header}"
      DEPENDS "${config}" pidefgen::pidefgen
      COMMENT "Generating ${arg_HEADER} from ${arg_CONFIG}"
      VERBATIM)
    add_custom_target("${rule}" DEPENDS "${header}")
  endif()
  add_dependencies("${target}" "${rule}")
  target_include_directories("${target}" PRIVATE "${header_dir}")
endfunction()
