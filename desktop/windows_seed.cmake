# The default Windows directory that the layer copies into a Windows
# directory without control.ini (the program's first run): control.ini
# naming the bundled sample messages.  Included by desktop/CMakeLists.txt
# for the build tree's copy, and run by `cmake --install` (with
# PELORIN_SEED_TEMPLATE and PELORIN_DATADIR set) for the installed one,
# which names the installed samples under the prefix given then.

# pelorin_seed_path(OUT PATH): PATH as a profile names it in at most 79
# characters: as it is, or through drive C: (the home directory) when it
# lies there and is too long.  A path that fits neither way is kept, and
# a warning says that the first run will report the directory missing.
function(pelorin_seed_path out path)
  string(LENGTH "${path}" length)
  set(home "$ENV{HOME}")
  if(length GREATER 79 AND home MATCHES "^/." AND path MATCHES "^${home}/")
    string(LENGTH "${home}" home_length)
    string(SUBSTRING "${path}" ${home_length} -1 relative)
    string(REPLACE "/" "\\" relative "${relative}")
    set(path "C:${relative}")
    string(LENGTH "${path}" length)
  endif()
  if(length GREATER 79)
    message(WARNING "${path} is longer than the 79 characters a profile path may have: "
                    "the first run's settings cannot name the sample messages")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# pelorin_write_seed(TEMPLATE DIRECTORY MESSAGES): writes DIRECTORY/control.ini.
function(pelorin_write_seed template directory messages)
  pelorin_seed_path(SEED_MESSAGES "${messages}")
  configure_file("${template}" "${directory}/control.ini" @ONLY)
endfunction()

if(DEFINED PELORIN_SEED_TEMPLATE)
  include(${CMAKE_CURRENT_LIST_DIR}/installed_path.cmake)
  pelorin_installed_path(datadir "${PELORIN_DATADIR}")
  set(data "${datadir}/pelorin")
  set(seed "$ENV{DESTDIR}${data}/windows")
  message(STATUS "Installing: ${seed}/control.ini")
  pelorin_write_seed("${PELORIN_SEED_TEMPLATE}" "${seed}" "${data}/samples/messages")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${seed}/control.ini")
endif()
