# pidefgen_generate(<target> CONFIG <file.xml> HEADER <file.h>
#                   [BITOFFS_ORIGIN <bits>] [NAMES] [ACCESS] [SLAVES] [PREFIX <name>]
#                   [SELF_CONTAINED] [GROUPS] [STARTUP] [LENIENT]
#                   [SCOPE PUBLIC|PRIVATE|INTERFACE] [OUT_VAR <variable>])
#
# Generates HEADER from the EtherCAT configuration CONFIG at build time with
# the program pidefgen::pidefgen, makes <target> depend on it and adds the
# header's folder to <target>'s include directories. A relative CONFIG is
# taken from the current source directory, a relative HEADER is placed
# under the current binary directory. BITOFFS_ORIGIN passes
# --bitoffs-origin=<bits>: 0 for a configuration that counts BitOffs from
# the start of the process image. NAMES passes --names: the header also
# lists the variables by name and type. ACCESS passes --access: typed get
# and set functions for every named variable (and the names). SLAVES passes
# --slaves: every slave's identity and process data ranges, and the
# functions that check the slaves found on the bus. PREFIX passes --prefix=<name>: the
# header's names and guard for a program with two networks. SELF_CONTAINED
# passes --self-contained: a header without objects, which needs nothing
# defined before it and compiles without a warning. GROUPS passes --groups:
# every set of alike slaves as an array, with functions over slave i of
# the set (and so ACCESS and SLAVES). STARTUP passes --startup: each
# slave's sync managers, PDOs, CoE start-up commands and distributed clocks,
# and ecat_slave_startup() (and so SLAVES). SCOPE (PRIVATE
# unless given) says how the header's folder is added to <target>'s include
# directories; PUBLIC and INTERFACE add it for the build only, so that an
# installed target exports no build path. OUT_VAR sets <variable> to the
# header's full path. The header is added to <target>'s sources, so that
# IDEs show it. The program runs with --strict, so
# that every warning fails the build (a name collision of NAMES, variables
# left out, a configuration that may count BitOffs otherwise), unless
# LENIENT is given. The program runs again when the
# configuration or the program changes, and only then; the header is
# replaced only when its bytes change, so that sources including it are not
# compiled again for edits outside the process image. A failing run fails
# the build, and the next one, and leaves no header behind that looks
# current.
include_guard(GLOBAL)

function(pidefgen_generate target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NAMES;ACCESS;SLAVES;SELF_CONTAINED;GROUPS;STARTUP;LENIENT" "CONFIG;HEADER;BITOFFS_ORIGIN;PREFIX;SCOPE;OUT_VAR" "")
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
  set(options "")
  if(NOT arg_LENIENT)
    list(APPEND options "--strict")
  endif()
  if(DEFINED arg_BITOFFS_ORIGIN)
    if(NOT arg_BITOFFS_ORIGIN MATCHES "^[0-9]+$" OR arg_BITOFFS_ORIGIN GREATER 2147483647)
      message(FATAL_ERROR "pidefgen_generate(${target}): BITOFFS_ORIGIN must be a number of bits "
                          "from 0 to 2147483647, not '${arg_BITOFFS_ORIGIN}'")
    endif()
    list(APPEND options "--bitoffs-origin=${arg_BITOFFS_ORIGIN}")
  endif()
  if(arg_NAMES)
    list(APPEND options "--names")
  endif()
  if(arg_ACCESS)
    list(APPEND options "--access")
  endif()
  if(arg_SLAVES)
    list(APPEND options "--slaves")
  endif()
  if(arg_SELF_CONTAINED)
    list(APPEND options "--self-contained")
  endif()
  if(arg_GROUPS)
    list(APPEND options "--groups")
  endif()
  if(arg_STARTUP)
    list(APPEND options "--startup")
  endif()
  if(DEFINED arg_PREFIX)
    if(NOT arg_PREFIX MATCHES "^[A-Za-z]([A-Za-z0-9]|_[A-Za-z0-9])*$")
      message(FATAL_ERROR "pidefgen_generate(${target}): PREFIX must be a letter, then letters, digits and "
                          "single '_' between them, not '${arg_PREFIX}'")
    endif()
    list(APPEND options "--prefix=${arg_PREFIX}")
  endif()
  set(scope PRIVATE)
  if(DEFINED arg_SCOPE)
    if(NOT arg_SCOPE MATCHES "^(PUBLIC|PRIVATE|INTERFACE)$")
      message(FATAL_ERROR "pidefgen_generate(${target}): SCOPE must be PUBLIC, PRIVATE or INTERFACE, "
                          "not '${arg_SCOPE}'")
    endif()
    set(scope "${arg_SCOPE}")
  endif()
  if(NOT TARGET pidefgen::pidefgen)
    message(FATAL_ERROR "pidefgen_generate: the program pidefgen::pidefgen is not known; "
                        "use find_package(pidefgen)")
  endif()

  get_filename_component(config "${arg_CONFIG}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(header "${arg_HEADER}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(header_dir "${header}" DIRECTORY)
  if(NOT EXISTS "${config}" OR IS_DIRECTORY "${config}")
    message(FATAL_ERROR "pidefgen_generate(${target}): the configuration ${config} does not exist; "
                        "CONFIG names the EtherCAT network configuration file (.xml)")
  endif()

  # One rule per header, however many targets use it; they must agree on
  # how it is made.
  string(MD5 header_key "${header}")
  set(rule "pidefgen_header_${header_key}")
  set(recipe "${config};${options}")
  get_property(known_recipe GLOBAL PROPERTY "${rule}_recipe")
  if(TARGET "${rule}" AND NOT known_recipe STREQUAL recipe)
    message(FATAL_ERROR "pidefgen_generate(${target}): ${arg_HEADER} is already generated "
                        "from another configuration or with other options")
  endif()
  set_property(GLOBAL PROPERTY "${rule}_recipe" "${recipe}")
  if(NOT TARGET "${rule}")
    # The header changes only when its bytes do: an edit of the
    # configuration outside the process image leaves the header and its
    # timestamp alone, and nothing that includes it is compiled again. With
    # --strict the program itself leaves an unchanged header alone, and
    # writes a changed one whole or not at all, so it runs on the header
    # and its messages name it; without, it writes a temporary file that
    # replaces the header only when their bytes differ. The stamp records a
    # successful run; a failed run leaves it old, so the next build runs
    # again and fails again, and the header it leaves is never newer than
    # the last success. Named as a target, the program is built first in
    # this project's own build, and a rebuilt or reinstalled program runs
    # again.
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${rule}.stamp")
    if(arg_LENIENT)
      set(run_program
        COMMAND pidefgen::pidefgen ${options} -- "${config}" "${header}.tmp"
        COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${header}.tmp" "${header}"
        COMMAND "${CMAKE_COMMAND}" -E rm -f "${header}.tmp")
    else()
      set(run_program COMMAND pidefgen::pidefgen ${options} -- "${config}" "${header}")
    endif()
    add_custom_command(
      OUTPUT "${stamp}"
      BYPRODUCTS "${header}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${header_dir}"
      ${run_program}
      COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
      DEPENDS "${config}" pidefgen::pidefgen
      COMMENT "Generating ${arg_HEADER} from ${arg_CONFIG}"
      VERBATIM)
    add_custom_target("${rule}" DEPENDS "${stamp}")
  endif()
  add_dependencies("${target}" "${rule}")
  if(scope STREQUAL "PRIVATE")
    target_include_directories("${target}" PRIVATE "${header_dir}")
  else()
    target_include_directories("${target}" ${scope} "$<BUILD_INTERFACE:${header_dir}>")
  endif()
  # Listed among the sources for IDEs; an INTERFACE library has no sources
  # of its own to compile, and a header is not compiled anyway.
  get_target_property(type "${target}" TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    # Generated in this directory's view too, where the rule lives in another.
    set_source_files_properties("${header}" PROPERTIES GENERATED TRUE HEADER_FILE_ONLY TRUE)
    target_sources("${target}" PRIVATE "${header}")
  endif()
  if(DEFINED arg_OUT_VAR)
    set("${arg_OUT_VAR}" "${header}" PARENT_SCOPE)
  endif()
endfunction()
