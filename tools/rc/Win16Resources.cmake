# Building a program's resources into it.
#
#   win16_add_resources(<target> [SCRIPT <file.rc>] [DEF <file.def>]
#                       [INCLUDE_DIRS <dir>...])
#
# Runs win16rc at build time on the resource script and the module
# definition (relative paths are taken from the calling CMakeLists.txt's
# directory) and adds the generated source to <target>.  Call it on the
# program's executable itself: the generated object registers the
# resources from a static initialiser, which a static library would drop.
# The script's #include "file" looks in the including file's directory,
# then in INCLUDE_DIRS, then in the layer's public headers (for dlgs.h:
# the common dialogs' control ids).  Any error stops the build with
# file:line.
#
# The program then carries its module name and description in the ELF
# section .win16.module ("NAME\0DESCRIPTION\0"):
#   readelf -p .win16.module PROGRAM
#   objcopy -O binary --only-section=.win16.module PROGRAM /dev/stdout | tr '\0' '\n'
set_property(GLOBAL PROPERTY WIN16_RC_PLATFORM_DIR "${CMAKE_CURRENT_LIST_DIR}/../../platform")

# Adds the command that writes `output` and puts it into `target`.
function(_win16_rc_generate target output)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "SCRIPT;DEF;LAYER_TABLE" "INCLUDE_DIRS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "win16_add_resources: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SCRIPT AND NOT arg_DEF)
    message(FATAL_ERROR "win16_add_resources(${target}): give a SCRIPT, a DEF or both")
  endif()
  set(command $<TARGET_FILE:win16rc> -o ${output} --depfile ${output}.d)
  set(inputs)
  if(arg_LAYER_TABLE)
    list(APPEND command --layer-table ${arg_LAYER_TABLE})
  endif()
  get_property(platform_dir GLOBAL PROPERTY WIN16_RC_PLATFORM_DIR)
  foreach(dir IN LISTS arg_INCLUDE_DIRS)
    get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND command -I ${dir})
  endforeach()
  get_filename_component(public_dir "${platform_dir}/include" ABSOLUTE)
  list(APPEND command -I ${public_dir})
  if(arg_DEF)
    get_filename_component(def "${arg_DEF}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND command --def ${def})
    list(APPEND inputs ${def})
  endif()
  if(arg_SCRIPT)
    get_filename_component(script "${arg_SCRIPT}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND command ${script})
    list(APPEND inputs ${script})
  endif()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${command}
    DEPENDS win16rc ${inputs}
    DEPFILE ${output}.d
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  set_source_files_properties(${output} PROPERTIES INCLUDE_DIRECTORIES ${platform_dir})
endfunction()

# The layer's own resources: `win16_add_layer_resources(win16 SCRIPT
# <file.rc> LAYER_TABLE <ns::Name> [INCLUDE_DIRS ...])` compiles them into
# the function ns::Name() that returns their table (no module definition,
# nothing registered).
function(win16_add_layer_resources target)
  _win16_rc_generate(${target} ${CMAKE_CURRENT_BINARY_DIR}/${target}_layer_resources.cc ${ARGN})
endfunction()

function(win16_add_resources target)
  _win16_rc_generate(${target} ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cc ${ARGN})
endfunction()
